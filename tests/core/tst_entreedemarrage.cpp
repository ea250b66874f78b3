/*
 * Tests the platform functions that place, write, read back and remove the session's autostart
 * desktop entry. Before each test function, init makes a fresh temporary folder and points
 * XDG_CONFIG_HOME at its "config" subfolder, so cheminEntreeDemarrage resolves inside it; cleanup
 * unsets the variable and drops the folder. The data-driven cases check the quoting of one Exec
 * argument, the round trip from ecritEntreeDemarrage through execEntreeDemarrage to argumentsExec,
 * and which hand-written file contents count as an existing entry.
 */
#include "platform/EntreeDemarrage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The autostart entry of the platform layer: its place, its Exec line and its keys.
class TestEntreeDemarrage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void cheminSousLaConfiguration();
    void argumentQuote_data();
    void argumentQuote();
    void ecritPuisRelit_data();
    void ecritPuisRelit();
    void clesHabituelles();
    void existeSeulementAvecUnExec_data();
    void existeSeulementAvecUnExec();
    void suppression();
    void ecritureImpossible();

private:
    void ecritFichier(const QByteArray &pContenu) const;
    std::unique_ptr<QTemporaryDir> FDossier;
};

void TestEntreeDemarrage::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    // Set before any test reads the path; cheminSousLaConfiguration shows that without a usable
    // value the path falls back under the home folder.
    qputenv("XDG_CONFIG_HOME", FDossier->filePath("config").toUtf8());
}

void TestEntreeDemarrage::cleanup()
{
    // Also clears the relative value that cheminSousLaConfiguration leaves behind, so the next
    // init starts from its own folder only.
    qunsetenv("XDG_CONFIG_HOME");
    FDossier.reset();
}

// Plants raw bytes at the entry's path, creating config/autostart first, so a test can judge
// contents that ecritEntreeDemarrage would never produce.
void TestEntreeDemarrage::ecritFichier(const QByteArray &pContenu) const
{
    QVERIFY(QDir().mkpath(FDossier->filePath("config/autostart")));
    QFile vFichier(plateforme::cheminEntreeDemarrage());
    QVERIFY(vFichier.open(QIODevice::WriteOnly));
    // Not checked; the file is closed when vFichier leaves scope.
    vFichier.write(pContenu);
}

void TestEntreeDemarrage::cheminSousLaConfiguration()
{
    // The configured folder, then autostart, then the fixed file name.
    QCOMPARE(plateforme::cheminEntreeDemarrage(),
             FDossier->filePath("config/autostart/digitaltoolshub.zelvo.com.desktop"));
    // A relative folder is not a configuration folder: the default under the home one is taken.
    qputenv("XDG_CONFIG_HOME", "relatif/config");
    QCOMPARE(plateforme::cheminEntreeDemarrage(),
             QDir::homePath() + "/.config/autostart/digitaltoolshub.zelvo.com.desktop");
}

void TestEntreeDemarrage::argumentQuote_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("quote");

    QTest::newRow("simple") << "mini"
                            << "mini";
    QTest::newRow("blancs") << "/opt/Zelvo Hub/zelvo-hub"
                            << "\"/opt/Zelvo Hub/zelvo-hub\"";
    QTest::newRow("guillemet et dollar") << "a\"b$c"
                                         << "\"a\\\"b\\$c\"";
    QTest::newRow("barre inverse") << "a\\b"
                                   << "\"a\\\\b\"";
    QTest::newRow("pourcent") << "100%"
                              << "100%%";
    QTest::newRow("vide") << ""
                          << "\"\"";
}

void TestEntreeDemarrage::argumentQuote()
{
    QFETCH(QString, argument);
    QFETCH(QString, quote);
    QCOMPARE(plateforme::argumentExec(argument), quote);
}

void TestEntreeDemarrage::ecritPuisRelit_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QStringList>("arguments");
    // Holds the Exec value exactly as execEntreeDemarrage returns it from the written file. In the
    // last row, a\b is quoted to a\\b and stored as a\\\\b, and $HOME becomes \$HOME then \\$HOME,
    // while 50% is doubled once into 50%%.
    QTest::addColumn<QString>("exec");

    QTest::newRow("chemin simple, mini") << "/opt/zelvo/zelvo-hub" << QStringList{"mini"}
                                         << "\"/opt/zelvo/zelvo-hub\" mini";
    QTest::newRow("chemin avec blancs") << "/home/marie/Mes programmes/zelvo-hub" << QStringList{}
                                        << "\"/home/marie/Mes programmes/zelvo-hub\"";
    QTest::newRow("blancs et mini") << "/home/marie/Mes programmes/zelvo-hub" << QStringList{"mini"}
                                    << "\"/home/marie/Mes programmes/zelvo-hub\" mini";
    // The quoting's backslash is itself escaped in the file's value.
    QTest::newRow("caractères réservés") << "/tmp/a\\b $HOME `x` 50%/hub" << QStringList{"mini"}
                                         << "\"/tmp/a\\\\\\\\b \\\\$HOME \\\\`x\\\\` 50%%/hub\" mini";
}

void TestEntreeDemarrage::ecritPuisRelit()
{
    QFETCH(QString, executable);
    QFETCH(QStringList, arguments);
    QFETCH(QString, exec);

    // On failure the message of the TReussite is printed with the verification.
    const TReussite vEcrite = plateforme::ecritEntreeDemarrage(executable, arguments);
    QVERIFY2(vEcrite.ok(), qPrintable(vEcrite.message()));
    QVERIFY(plateforme::entreeDemarrageExiste());
    // Comparing with an engaged optional also fails when no Exec line was read at all.
    QCOMPARE(plateforme::execEntreeDemarrage(), std::optional<QString>(exec));
    // A session reading the line starts exactly this program with these arguments.
    QCOMPARE(plateforme::argumentsExec(exec), QStringList{executable} + arguments);
}

void TestEntreeDemarrage::clesHabituelles()
{
    // Written with no arguments; only the first line's position is checked, the other keys may
    // come in any order.
    QVERIFY(plateforme::ecritEntreeDemarrage("/opt/zelvo/zelvo-hub", {}).ok());
    QFile vFichier(plateforme::cheminEntreeDemarrage());
    QVERIFY(vFichier.open(QIODevice::ReadOnly));
    // Split on a bare LF, so each expected key must match a whole line with no trailing CR.
    const QList<QByteArray> vLignes = vFichier.readAll().split('\n');
    QCOMPARE(vLignes.value(0), QByteArray("[Desktop Entry]"));
    for (const QByteArray &vCle : {QByteArray("Type=Application"), QByteArray("Name=Zelvo Digital Tools Hub"),
                                   QByteArray("X-GNOME-Autostart-enabled=true")})
        QVERIFY2(vLignes.contains(vCle), vCle.constData());
}

void TestEntreeDemarrage::existeSeulementAvecUnExec_data()
{
    // Only a non-blank Exec inside the [Desktop Entry] group counts; blank values, other groups
    // and an empty file do not, and CR LF line ends are accepted.
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<bool>("existe");

    QTest::newRow("Exec vide") << QByteArray("[Desktop Entry]\nType=Application\nExec=\n") << false;
    QTest::newRow("Exec de blancs") << QByteArray("[Desktop Entry]\nExec=   \n") << false;
    QTest::newRow("sans Exec") << QByteArray("[Desktop Entry]\nType=Application\n") << false;
    QTest::newRow("Exec d'un autre groupe") << QByteArray("[Desktop Action x]\nExec=/bin/true\n") << false;
    QTest::newRow("fichier vide") << QByteArray() << false;
    QTest::newRow("Exec, fins CR LF") << QByteArray("[Desktop Entry]\r\nExec=\"/opt/a b\" mini\r\n") << true;
}

void TestEntreeDemarrage::existeSeulementAvecUnExec()
{
    QFETCH(QByteArray, contenu);
    QFETCH(bool, existe);
    // Each row runs in a fresh folder, so no entry may exist before ecritFichier plants one.
    QVERIFY(!plateforme::entreeDemarrageExiste());
    ecritFichier(contenu);
    QCOMPARE(plateforme::entreeDemarrageExiste(), existe);
}

void TestEntreeDemarrage::suppression()
{
    // Removing an absent entry is no failure.
    QVERIFY(plateforme::supprimeEntreeDemarrage().ok());
    // Removal is checked both by the file's absence and by entreeDemarrageExiste.
    QVERIFY(plateforme::ecritEntreeDemarrage("/opt/zelvo/zelvo-hub", {"mini"}).ok());
    QVERIFY(plateforme::supprimeEntreeDemarrage().ok());
    QVERIFY(!QFile::exists(plateforme::cheminEntreeDemarrage()));
    QVERIFY(!plateforme::entreeDemarrageExiste());
}

void TestEntreeDemarrage::ecritureImpossible()
{
    // A file where the autostart folder should be: nothing can be written there.
    QVERIFY(QDir().mkpath(FDossier->filePath("config")));
    // A plain file named autostart stands where the folder must be, so neither the folder nor the
    // entry inside it can be created.
    QFile vObstacle(FDossier->filePath("config/autostart"));
    QVERIFY(vObstacle.open(QIODevice::WriteOnly));
    vObstacle.close();
    const TReussite vEcrite = plateforme::ecritEntreeDemarrage("/opt/zelvo/zelvo-hub", {});
    QVERIFY(!vEcrite.ok());
    QVERIFY(!vEcrite.message().isEmpty());
    // Also refused with an empty executable, the obstacle still in place.
    QVERIFY(!plateforme::ecritEntreeDemarrage(QString(), {}).ok());
}

QTEST_GUILESS_MAIN(TestEntreeDemarrage)
#include "tst_entreedemarrage.moc"
