#include "BoiteMessage.h"
#include "BoiteMessageQt.h"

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
    void init() { installeBoitesMessageQt(); }
    void cleanup() { boiteMessage::installe(boiteMessage::TAfficheur()); }

    void laSuiteAttendLaFermeture();
    void sansFenetreLaSuiteEstImmediate();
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

QTEST_MAIN(TestBoiteMessage)
#include "tst_boitemessage.moc"
