#include "ListesReference.h"
#include "MessagesCatalogue.h"

#include <QTest>

// The account stores a country as its number and shows it through the message of that number:
// the catalogue's country keys and the account's country table must stay in step.
class TestMessagesPays : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void memesClesDansLeMemeOrdre();
    void listeDesPaysLitLeCatalogue();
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

QTEST_GUILESS_MAIN(TestMessagesPays)
#include "tst_messagespays.moc"
