#include "platform/Processus.h"

#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// "Open" on an installed program: started when its main file is executable, else the desktop's.
class TestOuvreProgramme : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // Stands for the desktop's handler, so that no test hands anything to the real desktop.
    void ouvreParLeBureau(const QUrl &pUrl) { FOuvertsParLeBureau.append(pUrl); }

private Q_SLOTS:
    void init();
    void cleanup();
    void ouvre_data();
    void ouvre();

private:
    std::unique_ptr<QTemporaryDir> FDossier;
    QList<QUrl> FOuvertsParLeBureau;
};

void TestOuvreProgramme::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    FOuvertsParLeBureau.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "ouvreParLeBureau");
}

void TestOuvreProgramme::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestOuvreProgramme::ouvre_data()
{
    QTest::addColumn<QByteArray>("contenu"); // empty: no file
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("demarre"); // the program ran, in its own folder
    QTest::addColumn<bool>("parLeBureau");
    QTest::addColumn<bool>("ok");

    const QByteArray vScript = "#!/bin/sh\npwd > ouvert.txt\n";
    QTest::newRow("programme exécutable") << vScript << true << true << false << true;
    QTest::newRow("document") << QByteArray("notes") << false << false << true << true;
    QTest::newRow("script sans droit d'exécution") << vScript << false << false << true << true;
    QTest::newRow("exécutable qui ne démarre pas") << QByteArray("\x7f"
                                                                 "ELF pas un programme")
                                                   << true << false << false << false;
}

void TestOuvreProgramme::ouvre()
{
    QFETCH(QByteArray, contenu);
    QFETCH(bool, executable);
    QFETCH(bool, demarre);
    QFETCH(bool, parLeBureau);
    QFETCH(bool, ok);

    const QString vDossierProgramme = FDossier->filePath("Zelvo/Selector");
    QVERIFY(QDir().mkpath(vDossierProgramme));
    const QString vChemin = vDossierProgramme + "/Selector.exe";
    QFile vFichier(vChemin);
    QVERIFY(vFichier.open(QIODevice::WriteOnly));
    vFichier.write(contenu);
    vFichier.close();
    vFichier.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            (executable ? QFileDevice::ExeOwner : QFileDevice::Permissions()));

    const TReussite vOuvert = plateforme::ouvreProgramme(vChemin);
    QCOMPARE(vOuvert.ok(), ok);
    QCOMPARE(vOuvert.message().isEmpty(), ok);
    QCOMPARE(FOuvertsParLeBureau, parLeBureau ? QList<QUrl>{QUrl::fromLocalFile(vChemin)} : QList<QUrl>{});
    const QString vTemoin = vDossierProgramme + "/ouvert.txt";
    if (demarre) {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(vTemoin) && QFileInfo(vTemoin).size() > 0, 10000);
        QFile vLu(vTemoin);
        QVERIFY(vLu.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLocal8Bit(vLu.readAll().trimmed()), QFileInfo(vDossierProgramme).canonicalFilePath());
    } else {
        QTest::qWait(200);
        QVERIFY(!QFile::exists(vTemoin));
    }
}

QTEST_MAIN(TestOuvreProgramme)
#include "tst_ouvreprogramme.moc"
