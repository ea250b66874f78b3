#include "BoiteMessage.h"
#include "BoiteMessageQt.h"
#include "GardeFenetres.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// The boxes shown in windows are modal without an event loop of their own: the caller goes on at
// once, and what must follow a box runs when the user closes it.
class TestBoiteMessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        gardeFenetres();
        installeBoitesMessageQt();
    }
    void cleanup()
    {
        boiteMessage::installe(boiteMessage::TAfficheur());
        boiteMessage::installeQuestion({});
    }

    void laSuiteAttendLaFermeture();
    void sansFenetreLaSuiteEstImmediate();
    void questionRepondueALaFermeture_data();
    void questionRepondueALaFermeture();
    void questionSansFenetreRepondNon();
    void boutonsDansLaLangueDuHub();
};

void TestBoiteMessage::laSuiteAttendLaFermeture()
{
    int vSuites = 0;
    boiteMessage::affichePuis(boiteMessage::TGenre::Erreur, QStringLiteral("Le serveur ne répond pas"),
                              [&vSuites] { ++vSuites; });
    QMessageBox *vBoite = nullptr;
    QTRY_VERIFY((vBoite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) != nullptr);
    QCOMPARE(vBoite->text(), QStringLiteral("Le serveur ne répond pas"));
    QCOMPARE(vBoite->icon(), QMessageBox::Critical);
    QCOMPARE(vSuites, 0);
    QTest::mouseClick(vBoite->button(QMessageBox::Ok), Qt::LeftButton);
    QTRY_COMPARE(vSuites, 1);
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

void TestBoiteMessage::sansFenetreLaSuiteEstImmediate()
{
    boiteMessage::installe(boiteMessage::TAfficheur());
    int vSuites = 0;
    boiteMessage::affichePuis(boiteMessage::TGenre::Information, QStringLiteral("texte"), [&vSuites] { ++vSuites; });
    QCOMPARE(vSuites, 1);
    QStringList vTextes;
    boiteMessage::installe([&vTextes](boiteMessage::TGenre, const QString &pTexte) { vTextes << pTexte; });
    boiteMessage::affichePuis(boiteMessage::TGenre::Information, QStringLiteral("enregistré"),
                              [&vSuites] { ++vSuites; });
    QCOMPARE(vTextes, QStringList{QStringLiteral("enregistré")});
    QCOMPARE(vSuites, 2);
}

void TestBoiteMessage::questionRepondueALaFermeture_data()
{
    QTest::addColumn<int>("bouton");
    QTest::addColumn<bool>("oui");

    QTest::newRow("Oui") << int(QMessageBox::Yes) << true;
    QTest::newRow("Non") << int(QMessageBox::No) << false;
    QTest::newRow("Échap") << 0 << false;
}

void TestBoiteMessage::questionRepondueALaFermeture()
{
    QFETCH(int, bouton);
    QFETCH(bool, oui);

    QList<bool> vReponses;
    boiteMessage::question(QStringLiteral("Sauvegarder les modifications ?"),
                           [&vReponses](bool pOui) { vReponses.append(pOui); });
    QMessageBox *vBoite = nullptr;
    QTRY_VERIFY((vBoite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) != nullptr);
    QCOMPARE(vBoite->text(), QStringLiteral("Sauvegarder les modifications ?"));
    QVERIFY(vReponses.isEmpty());
    if (bouton)
        QTest::mouseClick(vBoite->button(QMessageBox::StandardButton(bouton)), Qt::LeftButton);
    else
        QTest::keyClick(vBoite, Qt::Key_Escape);
    QTRY_COMPARE(vReponses, QList<bool>{oui});
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

void TestBoiteMessage::questionSansFenetreRepondNon()
{
    boiteMessage::installeQuestion({});
    QList<bool> vReponses;
    boiteMessage::question(QStringLiteral("Importer la colonne DE ?"), [&vReponses](bool pOui) { vReponses << pOui; });
    QCOMPARE(vReponses, QList<bool>{false});
}

// The buttons speak the hub's language, the one of the moment each box opens: Qt alone would say
// "Yes" and "No" to a French user.
void TestBoiteMessage::boutonsDansLaLangueDuHub()
{
    TTextesBoutonsBoite vTextes{QStringLiteral("Oui"), QStringLiteral("Non"), QStringLiteral("OK")};
    installeBoitesMessageQt([&vTextes] { return vTextes; });
    bool vRepondu = false;
    boiteMessage::question(QStringLiteral("Désinstaller ?"), [&vRepondu](bool) { vRepondu = true; });
    QMessageBox *vBoite = nullptr;
    QTRY_VERIFY((vBoite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) != nullptr);
    QCOMPARE(vBoite->button(QMessageBox::Yes)->text(), QStringLiteral("Oui"));
    QCOMPARE(vBoite->button(QMessageBox::No)->text(), QStringLiteral("Non"));
    QTest::mouseClick(vBoite->button(QMessageBox::No), Qt::LeftButton);
    QTRY_VERIFY(vRepondu);
    QTRY_VERIFY(!QApplication::activeModalWidget());

    vTextes = {QStringLiteral("Sí"), QStringLiteral("No"), QStringLiteral("Aceptar")};
    boiteMessage::affiche(boiteMessage::TGenre::Information, QStringLiteral("Listo"));
    QTRY_VERIFY((vBoite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) != nullptr);
    QCOMPARE(vBoite->button(QMessageBox::Ok)->text(), QStringLiteral("Aceptar"));
    QTest::mouseClick(vBoite->button(QMessageBox::Ok), Qt::LeftButton);
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestBoiteMessage)
#include "tst_boitemessage.moc"
