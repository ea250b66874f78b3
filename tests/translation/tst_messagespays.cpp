#include "ListesReference.h"
#include "MessagesCatalogue.h"
#include "TranslationDonnees.h"

#include <QTest>

// The account stores a country as its number and shows it through the message of that number:
// the catalogue's country keys and the account's country table must stay in step.
class TestMessagesPays : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void memesClesDansLeMemeOrdre();
    void listeDesPaysLitLeCatalogue();
    void chaqueNomAfficheMeneASonPays_data();
    void chaqueNomAfficheMeneASonPays();
};

void TestMessagesPays::memesClesDansLeMemeOrdre()
{
    const auto vPays = messagesDesPays();
    QCOMPARE(qsizetype(vPays.size()), qsizetype(227));
    for (int vIndex = 0; vIndex < int(vPays.size()); ++vIndex)
        QCOMPARE(cleMessagePays(vIndex), vPays[std::size_t(vIndex)].cle);
}

void TestMessagesPays::listeDesPaysLitLeCatalogue()
{
    for (const TMessageDuCatalogue &vMessage : messagesDesPays())
        *vMessage.texte = QStringLiteral("texte de ") + vMessage.cle;
    setTexteMessage(texteDuMessage);
    const QStringList vListe = listeDesPays();
    setTexteMessage({});
    QCOMPARE(vListe.size(), 227);
    QCOMPARE(vListe.at(INDEX_PAYS_FRANCE), QStringLiteral("texte de ") + cleMessagePays(INDEX_PAYS_FRANCE));
}

void TestMessagesPays::chaqueNomAfficheMeneASonPays_data()
{
    QTest::addColumn<int>("langue");
    for (int vLangue = 1; vLangue <= LANGUE_MAX; ++vLangue)
        QTest::newRow(qPrintable(getCodeLangue(vLangue))) << vLangue;
}

// The sign-up stores the name shown in the country box; at the next start that name must give
// back its country, whatever language the shipped tables showed it in (a language without texts
// of its own shows the English ones).
void TestMessagesPays::chaqueNomAfficheMeneASonPays()
{
    QFETCH(int, langue);
    TTranslationDonnees vTables;
    vTables.LoadCsv(QStringLiteral(ZELVO_TABLES_LIVREES));
    vTables.TranslateLesMessages(langue);
    setTexteMessage(texteDuMessage);
    const QStringList vNoms = listeDesPays();
    setTexteMessage({});
    QCOMPARE(vNoms.size(), 227);
    int vAbsents = 0;
    for (int vIndex = 0; vIndex < vNoms.size(); ++vIndex) {
        QVERIFY2(!vNoms.at(vIndex).isEmpty(), qPrintable(cleMessagePays(vIndex)));
        if (indexDuPays(vNoms.at(vIndex)) != vIndex) {
            qWarning().noquote() << vNoms.at(vIndex) << "gives" << indexDuPays(vNoms.at(vIndex)) << "instead of"
                                 << vIndex;
            ++vAbsents;
        }
    }
    QCOMPARE(vAbsents, 0);
}

QTEST_GUILESS_MAIN(TestMessagesPays)
#include "tst_messagespays.moc"
