/*
 * Drives executeTache, the handler for the two autostart tasks, with XDG_CONFIG_HOME and
 * XDG_DATA_HOME pointing into a temporary folder set by init. A test may first write a settings
 * line or an entry through plateforme::ecritEntreeDemarrage. It then runs a task and reads the
 * result back through estActif and plateforme::execEntreeDemarrage. The statusFermer setting
 * decides whether Exec carries mini. Unknown task names leave an existing entry as it was. A file
 * standing where the autostart folder belongs makes the write fail.
 */
#include "DemarrageAutomatique.h"
#include "Parametres.h"
#include "platform/EntreeDemarrage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace demarrageautomatique;

// The settings page's task handler: the two tasks on the autostart entry, and nothing else.
class TestDemarrageAutomatique : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void taches_data();
    void taches();
    void sansFichierDeParametres();
    void tacheInconnueNeToucheRien_data();
    void tacheInconnueNeToucheRien();
    void echecDEcriture();

private:
    void ecritParametres(const QByteArray &pLigne) const;
    std::unique_ptr<QTemporaryDir> FDossier;
};

void TestDemarrageAutomatique::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    // The settings file and the autostart entry are both written under the temporary folder.
    qputenv("XDG_CONFIG_HOME", FDossier->filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", FDossier->filePath("data").toUtf8());
}

void TestDemarrageAutomatique::cleanup()
{
    // Resetting deletes the temporary folder and everything the test wrote there.
    FDossier.reset();
}

void TestDemarrageAutomatique::ecritParametres(const QByteArray &pLigne) const
{
    QFile vFichier(TParametres::cheminFichier());
    QVERIFY(vFichier.open(QIODevice::WriteOnly));
    // One line of JSON, ended by CR LF.
    vFichier.write(pLigne + "\r\n");
}

void TestDemarrageAutomatique::taches_data()
{
    QTest::addColumn<QString>("tache");
    QTest::addColumn<int>("statusFermer");
    QTest::addColumn<bool>("entreeAvant");
    QTest::addColumn<QString>("exec"); // empty: no entry afterwards

    const QString vHub = QStringLiteral("/home/marie/Mes programmes/zelvo-hub");
    // statusFermer 1 adds the mini argument and 2 adds none. The hub path contains a space, so it
    // is quoted in Exec.
    QTest::newRow("lancement, minimiser") << TACHE_LANCEMENT << 1 << false << "\"" + vHub + "\" mini";
    QTest::newRow("lancement, fermer") << TACHE_LANCEMENT << 2 << false << "\"" + vHub + "\"";
    // An existing entry with mini and another path is rewritten to match the setting and the given
    // path.
    QTest::newRow("lancement réécrit sans mini") << TACHE_LANCEMENT << 2 << true << "\"" + vHub + "\"";
    QTest::newRow("enlever") << TACHE_ENLEVER << 1 << true << QString();
    // Removing when no entry exists still reports success.
    QTest::newRow("enlever sans entrée") << TACHE_ENLEVER << 2 << false << QString();
}

void TestDemarrageAutomatique::taches()
{
    QFETCH(QString, tache);
    QFETCH(int, statusFermer);
    QFETCH(bool, entreeAvant);
    QFETCH(QString, exec);

    ecritParametres(QStringLiteral(R"({"langue":1,"statusFermer":%1})").arg(statusFermer).toUtf8());
    if (entreeAvant)
        QVERIFY(plateforme::ecritEntreeDemarrage("/ancien/zelvo-hub", {"mini"}).ok());

    // Exec is built from the path passed here, not from any earlier entry.
    QCOMPARE(executeTache(tache, "/home/marie/Mes programmes/zelvo-hub"), CODE_REUSSI);
    QCOMPARE(estActif(), !exec.isEmpty());
    if (!exec.isEmpty())
        QCOMPARE(plateforme::execEntreeDemarrage(), std::optional<QString>(exec));
}

void TestDemarrageAutomatique::sansFichierDeParametres()
{
    // Closing hides the hub by default; the task makes no settings file of its own.
    QCOMPARE(executeTache(TACHE_LANCEMENT, "/opt/zelvo/zelvo-hub"), CODE_REUSSI);
    QCOMPARE(plateforme::execEntreeDemarrage(), std::optional<QString>("\"/opt/zelvo/zelvo-hub\" mini"));
    QVERIFY(!QFile::exists(TParametres::cheminFichier()));
}

void TestDemarrageAutomatique::tacheInconnueNeToucheRien_data()
{
    QTest::addColumn<QString>("tache");
    // Matching is exact: another case, added quotes or an empty name each give
    // CODE_TACHE_INCONNUE.
    QTest::newRow("casse différente") << "/lancement au demarrage de windows";
    QTest::newRow("autre casse pour enlever") << "/Enlever du demarrage de Windows";
    QTest::newRow("entre guillemets") << "\"/Lancement au demarrage de Windows\"";
    QTest::newRow("vide") << "";
}

void TestDemarrageAutomatique::tacheInconnueNeToucheRien()
{
    QFETCH(QString, tache);
    QVERIFY(plateforme::ecritEntreeDemarrage("/opt/zelvo/zelvo-hub", {}).ok());
    QCOMPARE(executeTache(tache, "/autre/zelvo-hub"), CODE_TACHE_INCONNUE);
    // The entry written first is left unchanged, not rewritten with the other path.
    QCOMPARE(plateforme::execEntreeDemarrage(), std::optional<QString>("\"/opt/zelvo/zelvo-hub\""));
}

void TestDemarrageAutomatique::echecDEcriture()
{
    // The autostart folder cannot be made: the failure is told, never reported as done.
    QVERIFY(QDir().mkpath(FDossier->filePath("config")));
    // A plain file at config/autostart blocks creating that folder.
    QFile vObstacle(FDossier->filePath("config/autostart"));
    QVERIFY(vObstacle.open(QIODevice::WriteOnly));
    vObstacle.close();
    QCOMPARE(executeTache(TACHE_LANCEMENT, "/opt/zelvo/zelvo-hub"), CODE_ECRITURE_IMPOSSIBLE);
}

QTEST_GUILESS_MAIN(TestDemarrageAutomatique)
#include "tst_demarrageautomatique.moc"
