/*
 * Tests handing an address to the desktop. Each test points PATH at a fresh temporary folder,
 * where it may write an xdg-open script, and installs the xdg-open opener. It also routes https
 * and file addresses to a slot that records them instead of the real desktop. The script writes
 * its first argument to a witness file and ends as the row says. The callback must answer exactly
 * once, true only on exit 0, and Qt's way is used only when xdg-open is absent from PATH or no
 * opener is installed.
 */
#include "platform/Plateforme.h"

#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <optional>

// Handing an address to the desktop: only the end of its opener says whether a program took it.
class TestOuvreBureau : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // Stands for Qt's own way to the desktop, so that no test hands anything to the real desktop.
    void ouvreParQt(const QUrl &pUrl) { FOuvertsParQt.append(pUrl); }

private Q_SLOTS:
    void init();
    void cleanup();
    void ouvre_data();
    void ouvre();
    void parDefautCommeQt();

private:
    // Made anew in init, so each test starts with no opener script in PATH.
    std::unique_ptr<QTemporaryDir> FDossier;
    // PATH as it was before init, put back in cleanup.
    QByteArray FChemin;
    QList<QUrl> FOuvertsParQt;
    // The opener in place before init, as returned by installeOuvreur, put back in cleanup.
    plateforme::TOuvreur FAncien;
};

void TestOuvreBureau::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    FOuvertsParQt.clear();
    // Qt's desktop services hand these schemes to the named slot, so nothing reaches the real
    // desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "ouvreParQt");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "ouvreParQt");
    // The opener is looked for in the PATH: this folder only, whatever the machine has.
    FChemin = qgetenv("PATH");
    qputenv("PATH", FDossier->path().toUtf8());
    // TEMOIN gives the script the path of the file it writes its argument to.
    qputenv("TEMOIN", FDossier->filePath("temoin.txt").toUtf8());
    FAncien = plateforme::installeOuvreur(plateforme::ouvreurXdgOpen());
}

void TestOuvreBureau::cleanup()
{
    plateforme::installeOuvreur(FAncien);
    qputenv("PATH", FChemin);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestOuvreBureau::ouvre_data()
{
    QTest::addColumn<QByteArray>("sortie"); // how xdg-open ends; empty: there is none
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<QString>("argument"); // what the opener was given
    QTest::addColumn<bool>("ouvert");
    QTest::addColumn<bool>("parQt");

    const QString vUrl = QStringLiteral("https://play.google.com/store/apps/details?id=com.zelvo.scan&hl=fr");
    QTest::newRow("un programme la prend") << QByteArray("exit 0") << vUrl << vUrl << true << false;
    // Exit codes other than 0, and a script that kills itself, all answer false without falling
    // back to Qt.
    QTest::newRow("aucun navigateur") << QByteArray("exit 3") << vUrl << vUrl << false << false;
    QTest::newRow("l'action échoue") << QByteArray("exit 4") << vUrl << vUrl << false << false;
    QTest::newRow("tué") << QByteArray("kill -9 $$") << vUrl << vUrl << false << false;
    // A path with spaces reaches the opener unchanged, as a single argument.
    QTest::newRow("un fichier") << QByteArray("exit 0") << "/tmp/notes de version.txt"
                                << "/tmp/notes de version.txt" << true << false;
    // With no script, the opener is not found; Qt's way is taken and answers true.
    QTest::newRow("sans xdg-open, Qt") << QByteArray() << vUrl << QString() << true << true;
}

void TestOuvreBureau::ouvre()
{
    QFETCH(QByteArray, sortie);
    QFETCH(QString, adresse);
    QFETCH(QString, argument);
    QFETCH(bool, ouvert);
    QFETCH(bool, parQt);
    if (!sortie.isEmpty()) {
        QFile vOuvreur(FDossier->filePath("xdg-open"));
        QVERIFY(vOuvreur.open(QIODevice::WriteOnly));
        // printf '%s' writes the argument with no newline, so the witness compares exactly equal
        // to it.
        vOuvreur.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$TEMOIN\"\n" + sortie + "\n");
        vOuvreur.close();
        QVERIFY(vOuvreur.setPermissions(vOuvreur.permissions() | QFileDevice::ExeOwner));
    }

    QObject vContexte;
    std::optional<bool> vReponse;
    int vReponses = 0;
    plateforme::ouvreAvecLeBureau(adresse, &vContexte, [&](bool pOuvert) {
        vReponse = pOuvert;
        ++vReponses;
    });
    // The answer can come later, from the event loop once the script ends, so the test waits for
    // it and then checks that there was only one call.
    QTRY_VERIFY(vReponse.has_value());
    QCOMPARE(*vReponse, ouvert);
    QCOMPARE(vReponses, 1);
    QCOMPARE(FOuvertsParQt.size(), parQt ? 1 : 0);
    if (!argument.isEmpty()) {
        QFile vTemoin(FDossier->filePath("temoin.txt"));
        QVERIFY(vTemoin.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(vTemoin.readAll()), argument);
    }
}

void TestOuvreBureau::parDefautCommeQt()
{
    // Without the desktop's opener installed, Qt's way answers at once.
    QFile vOuvreur(FDossier->filePath("xdg-open"));
    QVERIFY(vOuvreur.open(QIODevice::WriteOnly));
    vOuvreur.write("#!/bin/sh\nexit 3\n");
    vOuvreur.close();
    QVERIFY(vOuvreur.setPermissions(vOuvreur.permissions() | QFileDevice::ExeOwner));
    plateforme::installeOuvreur({});
    std::optional<bool> vReponse;
    plateforme::ouvreAvecLeBureau(QStringLiteral("https://www.zelvo.example/"), this,
                                  [&vReponse](bool pOuvert) { vReponse = pOuvert; });
    // Checked with no wait, so the answer must already have come during the call.
    QVERIFY(vReponse.has_value());
    QVERIFY(*vReponse);
    QCOMPARE(FOuvertsParQt, QList<QUrl>{QUrl("https://www.zelvo.example/")});
}

QTEST_MAIN(TestOuvreBureau)
#include "tst_ouvrebureau.moc"
