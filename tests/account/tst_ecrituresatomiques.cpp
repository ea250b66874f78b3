#include "ListesReference.h"
#include "LoginUser.h"
#include "Parametres.h"
#include "TranslationDonnees.h"
#include "platform/CopiesTemporaires.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// The helper process: set in its environment, the test binary writes in a loop instead of testing.
const char *const VARIABLE_ECRIVAIN = "ZELVO_TEST_ECRIVAIN_EN_BOUCLE";
const QRegularExpression MARQUEUR(QStringLiteral("g[0-9]+x"));

// Writes the settings, the profile with the account cache, and the translation tables, each
// carrying the generation number, again and again until killed.
int ecritEnBoucle(int pArgc, char **pArgv)
{
    QCoreApplication vApplication(pArgc, pArgv);
    setTexteMessage([](const QString &pCle) { return pCle; });
    const QString vTables = qEnvironmentVariable("ZELVO_TEST_TABLES");
    TLoginUser vStockage(QStringLiteral("ZELVOORLIMO"), QString(), 0, 0, 0, 0, QString(), 1, nullptr);
    TClient &vClient = *vStockage.clientLocal();
    vClient.Mail = QStringLiteral("atomique@zelvo.example");
    vClient.Nom = QStringLiteral("Martin");
    vClient.Pays = QStringLiteral("69");
    TParametres vParametres;
    bool vPret = false;
    // Each writer counts on from where the test tells it, so that later rounds write higher numbers.
    for (quint64 vGeneration = qEnvironmentVariable("ZELVO_TEST_GENERATION").toULongLong();; ++vGeneration) {
        const QString vMarque = QStringLiteral("g%1x").arg(vGeneration);
        vParametres.setZoneUser(vMarque);
        if (!vParametres.saveParametres())
            return 2;
        vClient.Siren = vMarque;
        vStockage.logicielLocal()->Serie = vMarque;
        vStockage.enregistrementInformationsLocales();
        if (!vStockage.saveClientLogicielToJson(vClient))
            return 3;
        TTranslationDonnees vDonnees;
        vDonnees.LoadCsv(vTables);
        // One line each time, not one more per round.
        vDonnees.videLesListes();
        vDonnees.AddLigneControl(QStringLiteral("frmTest.lbTexte"), QStringLiteral("frmTest.lbTexte"), vMarque, true);
        if (!vDonnees.SaveCsv())
            return 4;
        if (!vPret) {
            // Every file exists once: the test starts killing from now on.
            std::fputs("pret\n", stdout);
            std::fflush(stdout);
            vPret = true;
        }
    }
}

QByteArray lit(const QString &pChemin)
{
    QFile vFichier(pChemin);
    return vFichier.open(QIODevice::ReadOnly) ? vFichier.readAll() : QByteArray();
}

} // namespace

// The hub's files survive a kill at any moment: each is always a whole version, the previous one
// or the new one, and the copies a killed writer leaves are removed at the next start.
class TestEcrituresAtomiques : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void tueEnBoucle();

private:
    QStringList fichiers() const;

    QTemporaryDir FDossier;
    QString FTables;
};

void TestEcrituresAtomiques::initTestCase()
{
    QVERIFY(FDossier.isValid());
    qputenv("XDG_DATA_HOME", FDossier.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", FDossier.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_DIRS", FDossier.filePath(QStringLiteral("communs")).toUtf8());
    qputenv("ZELVO_WINDOWS_DIR", FDossier.filePath(QStringLiteral("windows")).toUtf8());
    FTables = FDossier.filePath(QStringLiteral("tables"));
    QVERIFY(QDir().mkpath(FTables));
    qputenv("ZELVO_TEST_TABLES", FTables.toUtf8());
}

QStringList TestEcrituresAtomiques::fichiers() const
{
    const QDir vDonnees(FDossier.filePath(QStringLiteral("data")));
    return {TParametres::cheminFichier(), vDonnees.filePath(QStringLiteral("Zelvo/Zelvo.dat")),
            vDonnees.filePath(QStringLiteral("Zelvo/ZelvoClientUnicode.json")),
            QDir(FTables).filePath(TTranslationDonnees::FICHIER_CONTROLS)};
}

void TestEcrituresAtomiques::tueEnBoucle()
{
    const int vTours =
        qEnvironmentVariableIntValue("ZELVO_TEST_TOURS") > 0 ? qEnvironmentVariableIntValue("ZELVO_TEST_TOURS") : 300;
    // Each file's shape, its text with the generation number taken out: the writers change nothing
    // else, so a file cut short or mixed from two versions has another shape.
    std::map<QString, QByteArray> vFormes;
    std::map<QString, quint64> vDernieres;
    int vTues = 0;
    for (int vTour = 0; vTour < vTours; ++vTour) {
        QProcess vEcrivain;
        QProcessEnvironment vEnvironnement = QProcessEnvironment::systemEnvironment();
        vEnvironnement.insert(QString::fromLatin1(VARIABLE_ECRIVAIN), QStringLiteral("1"));
        vEnvironnement.insert(QStringLiteral("ZELVO_TEST_GENERATION"), QString::number(quint64(vTour) * 1000000000ULL));
        vEcrivain.setProcessEnvironment(vEnvironnement);
        vEcrivain.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(vEcrivain.waitForStarted(10000));
        // The first two rounds run to a complete write: the second one reads back what the first
        // wrote (a stored profile), and its files give the shapes every later round must keep.
        const bool vReference = vTour < 2;
        if (vReference || QRandomGenerator::global()->bounded(4) == 0) {
            // Killed after the first complete round, or any time during it (first files missing).
            QVERIFY2(vEcrivain.waitForReadyRead(20000), qPrintable(vEcrivain.readAllStandardError()));
        }
        QThread::usleep(QRandomGenerator::global()->bounded(30000u));
        vEcrivain.kill();
        QVERIFY(vEcrivain.waitForFinished(10000));
        if (vEcrivain.exitStatus() == QProcess::CrashExit)
            ++vTues;
        else
            QFAIL(qPrintable(QStringLiteral("the writer stopped by itself (%1): %2")
                                 .arg(vEcrivain.exitCode())
                                 .arg(QString::fromLocal8Bit(vEcrivain.readAllStandardError()))));

        for (const QString &vChemin : fichiers()) {
            const QByteArray vTexte = lit(vChemin);
            // Written once in the first round, each file is always there afterwards.
            QVERIFY2(!vTexte.isEmpty(), qPrintable(vChemin));
            const QString vUnicode = QString::fromUtf8(vTexte);
            QSet<QString> vGenerations;
            for (auto vIt = MARQUEUR.globalMatch(vUnicode); vIt.hasNext();)
                vGenerations.insert(vIt.next().captured());
            // One version. The profile is written section by section, each write whole: killed
            // between two, it holds the new client section beside the previous installation one.
            const qsizetype vVersionsPermises = vChemin.endsWith(QLatin1String("Zelvo.dat")) ? 2 : 1;
            QVERIFY2(!vGenerations.isEmpty() && vGenerations.size() <= vVersionsPermises,
                     qPrintable(vChemin + QLatin1String(": ") + vUnicode.left(400)));
            const QByteArray vForme = QString(vUnicode).replace(MARQUEUR, QStringLiteral("g#x")).toUtf8();
            if (vReference)
                vFormes[vChemin] = vForme;
            QVERIFY2(vFormes[vChemin] == vForme, qPrintable(vChemin + QLatin1String(":\n") + vUnicode));
            // Never older than what an earlier round left.
            quint64 vGeneration = 0;
            for (const QString &vMarque : std::as_const(vGenerations))
                vGeneration = std::max(vGeneration, vMarque.mid(1).chopped(1).toULongLong());
            QVERIFY2(vGeneration >= vDernieres[vChemin], qPrintable(vChemin));
            vDernieres[vChemin] = vGeneration;
        }
    }
    QCOMPARE(vTues, vTours);

    // The next start removes what the killed writers left beside the hub's own files.
    const QStringList vNettoyees = plateforme::nettoieLesCopiesTemporairesDuHub();
    for (const QString &vChemin : fichiers().mid(0, 3)) {
        const QFileInfo vFichier(vChemin);
        const QStringList vRestes =
            QDir(vFichier.path()).entryList({vFichier.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
        QVERIFY2(vRestes.isEmpty(), qPrintable(vRestes.join(QLatin1Char(' '))));
    }
    qInfo() << vTues << "writers killed," << vNettoyees.size() << "leftover copies removed";
}

int main(int pArgc, char **pArgv)
{
    if (qEnvironmentVariableIsSet(VARIABLE_ECRIVAIN))
        return ecritEnBoucle(pArgc, pArgv);
    QCoreApplication vApplication(pArgc, pArgv);
    TestEcrituresAtomiques vTest;
    return QTest::qExec(&vTest, pArgc, pArgv);
}

#include "tst_ecrituresatomiques.moc"
