/*
 * Tests plateforme::estUneCopieTemporaire, which decides whether a name is a leftover copy of a
 * target with an optional suffix, and plateforme::nettoieLesCopiesTemporairesDuHub, which removes
 * such leftovers and returns their names. init points XDG_DATA_HOME at a fresh temporary folder
 * before each slot, so the cleanup sees only what the test made under its ZelvoDigitalToolsHub and
 * Zelvo subfolders. Leftovers are made with QTemporaryFile from the same XXXXXX templates, so
 * their names come from Qt's generator rather than being written by hand.
 */
#include "platform/CopiesTemporaires.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

// The copies that the hub's writers leave when it is killed between writing and renaming.
class TestCopiesTemporaires : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void estUneCopieTemporaire_data();
    void estUneCopieTemporaire();
    void nettoyageAuDemarrage();

private:
    // Held through a pointer so each init can replace it; replacing it destroys the previous
    // QTemporaryDir, which removes its folder.
    std::unique_ptr<QTemporaryDir> FDossier;
};

namespace {

void ecrit(const QString &pChemin, const QByteArray &pContenu = "contenu")
{
    QFile vFichier(pChemin);
    // QVERIFY returns from the enclosing function, which is why this helper returns void; a
    // failure is still recorded against the running test.
    QVERIFY(vFichier.open(QIODevice::WriteOnly));
    vFichier.write(pContenu);
}

// A copy named by Qt itself, as QSaveFile and the download name theirs, left behind as a kill
// between writing and renaming leaves it.
QString copieLaissee(const QString &pDossier, const QString &pModele)
{
    QTemporaryFile vCopie(pDossier + QLatin1Char('/') + pModele);
    // With auto-remove off, the file outlives vCopie, as it would if the writer were killed before
    // renaming.
    vCopie.setAutoRemove(false);
    // An empty name on failure is what nettoyageAuDemarrage checks for before relying on the list.
    if (!vCopie.open())
        return {};
    vCopie.write("copie complète");
    vCopie.close();
    // Only the bare file name is returned, the form the cleanup's result is compared in.
    return QFileInfo(vCopie.fileName()).fileName();
}

} // namespace

void TestCopiesTemporaires::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    // Set before each slot so the cleanup called later looks in this folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(FDossier->path()));
}

void TestCopiesTemporaires::estUneCopieTemporaire_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("cible");
    QTest::addColumn<QString>("suffixe");
    QTest::addColumn<bool>("copie");

    // Target, a dot, then six letters: "params.dat" plus ".VuAFNE" is a copy.
    QTest::newRow("réglages") << "params.dat.VuAFNE"
                              << "params.dat"
                              << "" << true;
    QTest::newRow("profil") << "Zelvo.dat.qwErTy"
                            << "Zelvo.dat"
                            << "" << true;
    QTest::newRow("compte") << "ZelvoClientUnicode.json.ABCDEF"
                            << "ZelvoClientUnicode.json"
                            << "" << true;
    // With a suffix, the six characters sit between the target's dot and ".part".
    QTest::newRow("installeur") << "setup.exe.abcdef.part"
                                << "setup.exe"
                                << ".part" << true;
    QTest::newRow("le fichier lui-même") << "params.dat"
                                         << "params.dat"
                                         << "" << false;
    // Three letters, as in ".bad", do not count, so unreadable settings kept aside survive.
    QTest::newRow("réglages illisibles gardés") << "params.dat.bad"
                                                << "params.dat"
                                                << "" << false;
    // Exactly six characters are needed: five, seven, or six with a digit are all rejected.
    QTest::newRow("cinq lettres") << "params.dat.VuAFN"
                                  << "params.dat"
                                  << "" << false;
    QTest::newRow("sept lettres") << "params.dat.VuAFNEx"
                                  << "params.dat"
                                  << "" << false;
    QTest::newRow("un chiffre") << "params.dat.VuAF1E"
                                << "params.dat"
                                << "" << false;
    QTest::newRow("sauvegarde d'un autre programme") << "Zelvo.dat.bak"
                                                     << "Zelvo.dat"
                                                     << "" << false;
    // The target must be the whole prefix; one extra leading character rejects the name.
    QTest::newRow("autre nom") << "xparams.dat.VuAFNE"
                               << "params.dat"
                               << "" << false;
    // A required suffix must be present, a suffix is refused when none is given, and the middle
    // part cannot be empty.
    QTest::newRow("installeur sans suffixe") << "setup.exe.abcdef"
                                             << "setup.exe"
                                             << ".part" << false;
    QTest::newRow("suffixe ailleurs") << "Zelvo.dat.abcdef.part"
                                      << "Zelvo.dat"
                                      << "" << false;
    QTest::newRow("installeur terminé") << "setup.exe"
                                        << "setup.exe"
                                        << ".part" << false;
    QTest::newRow("suffixe seul") << "setup.exe..part"
                                  << "setup.exe"
                                  << ".part" << false;
}

void TestCopiesTemporaires::estUneCopieTemporaire()
{
    QFETCH(QString, nom);
    QFETCH(QString, cible);
    QFETCH(QString, suffixe);
    QFETCH(bool, copie);
    // The braced pair builds the second argument from the target and its suffix.
    QCOMPARE(plateforme::estUneCopieTemporaire(nom, {cible, suffixe}), copie);
}

void TestCopiesTemporaires::nettoyageAuDemarrage()
{
    const QString vHub = FDossier->filePath("ZelvoDigitalToolsHub");
    const QString vZelvo = FDossier->filePath("Zelvo");
    QVERIFY(QDir().mkpath(vHub));
    QVERIFY(QDir().mkpath(vZelvo));
    // Names that must stay, including the digit case and the kept unreadable settings.
    const QStringList vGardesHub = {"params.dat", "params.dat.bad", "setup.exe", "url_001.html", "params.dat.VuAF1E"};
    // Looks like a copy, but its target is not one of those the test expects the cleanup to watch.
    const QStringList vGardesZelvo = {"Zelvo.dat", "ZelvoClientUnicode.json", "Zelvo.dat.bak", "Autre.dat.abcdef"};
    for (const QString &vNom : vGardesHub)
        ecrit(vHub + QLatin1Char('/') + vNom);
    for (const QString &vNom : vGardesZelvo)
        ecrit(vZelvo + QLatin1Char('/') + vNom);
    // A folder and a link that look like copies are none of the writers' doing.
    QVERIFY(QDir().mkpath(vHub + "/params.dat.Dossie"));
    QVERIFY(QFile::link(vZelvo + "/Zelvo.dat", vZelvo + "/Zelvo.dat.Lienxy"));

    const QStringList vLaissees = {copieLaissee(vHub, "params.dat.XXXXXX"), copieLaissee(vHub, "setup.exe.XXXXXX.part"),
                                   copieLaissee(vZelvo, "Zelvo.dat.XXXXXX"),
                                   copieLaissee(vZelvo, "ZelvoClientUnicode.json.XXXXXX")};
    QVERIFY(!vLaissees.contains(QString()));

    // The order of the result is not relied on; both lists are sorted before comparing.
    QStringList vSupprimees = plateforme::nettoieLesCopiesTemporairesDuHub();
    vSupprimees.sort();
    QStringList vAttendues = vLaissees;
    vAttendues.sort();
    QCOMPARE(vSupprimees, vAttendues);

    // Hidden is included so a hidden leftover would also show up in the comparison.
    QStringList vRestantHub = QDir(vHub).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QStringList vRestantZelvo = QDir(vZelvo).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QStringList vAttenduHub = vGardesHub + QStringList{"params.dat.Dossie"};
    QStringList vAttenduZelvo = vGardesZelvo + QStringList{"Zelvo.dat.Lienxy"};
    for (QStringList *vListe : {&vRestantHub, &vRestantZelvo, &vAttenduHub, &vAttenduZelvo})
        vListe->sort();
    QCOMPARE(vRestantHub, vAttenduHub);
    QCOMPARE(vRestantZelvo, vAttenduZelvo);
    // Run again: nothing left to remove.
    QCOMPARE(plateforme::nettoieLesCopiesTemporairesDuHub(), QStringList{});
}

// No widgets are used, so a GUI-less main is enough.
QTEST_GUILESS_MAIN(TestCopiesTemporaires)
#include "tst_copiestemporaires.moc"
