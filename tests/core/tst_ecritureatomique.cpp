#include "EcritureAtomique.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// While it lives, no file of the process may grow beyond pOctets: a write past it fails as on a
// full disk (EFBIG rather than ENOSPC), without needing a file system of that size.
class TLimiteTaille
{
public:
    explicit TLimiteTaille(rlim_t pOctets)
    {
        // The signal would end the process; ignored, the write fails instead.
        FSignal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &FAvant);
        rlimit vLimite = FAvant;
        vLimite.rlim_cur = pOctets;
        FPosee = setrlimit(RLIMIT_FSIZE, &vLimite) == 0;
    }
    ~TLimiteTaille()
    {
        setrlimit(RLIMIT_FSIZE, &FAvant);
        std::signal(SIGXFSZ, FSignal);
    }
    TLimiteTaille(const TLimiteTaille &) = delete;
    TLimiteTaille &operator=(const TLimiteTaille &) = delete;
    bool posee() const { return FPosee; }

private:
    rlimit FAvant{};
    void (*FSignal)(int) = nullptr;
    bool FPosee = false;
};

QByteArray lit(const QString &pChemin)
{
    QFile vFichier(pChemin);
    return vFichier.open(QIODevice::ReadOnly) ? vFichier.readAll() : QByteArray("<absent>");
}

} // namespace

class TestEcritureAtomique : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void remplaceLeFichier();
    void creeLeFichierAvecSesDroits();
    void ecritureRefuseeGardeLAncien_data();
    void ecritureRefuseeGardeLAncien();
    void annuleGardeLAncien();
    void dossierAbsent();

private:
    QString chemin() const { return FDossier->filePath(QStringLiteral("params.dat")); }
    // The folder holds only the target: no copy is left behind.
    QStringList fichiers() const { return QDir(FDossier->path()).entryList(QDir::Files | QDir::Hidden); }

    std::unique_ptr<QTemporaryDir> FDossier;
};

void TestEcritureAtomique::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
}

void TestEcritureAtomique::remplaceLeFichier()
{
    QVERIFY(!TEcritureAtomique::ecritFichier(chemin(), "ancien\r\n"));
    QVERIFY(!TEcritureAtomique::ecritFichier(chemin(), "nouveau\r\n"));
    QCOMPARE(lit(chemin()), QByteArray("nouveau\r\n"));
    QCOMPARE(fichiers(), QStringList{"params.dat"});
}

void TestEcritureAtomique::creeLeFichierAvecSesDroits()
{
    TEcritureAtomique vEcriture(chemin(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(vEcriture.ecrit("un "));
    QVERIFY(vEcriture.ecrit(QByteArray(40000, 'x')));
    QVERIFY(vEcriture.ecrit(" deux"));
    // Nothing shows before the end.
    QVERIFY(!QFile::exists(chemin()));
    QVERIFY(!vEcriture.valide());
    QCOMPARE(lit(chemin()), "un " + QByteArray(40000, 'x') + " deux");
    // Qt adds the "user" flags of the owner that runs the test: only the owner's and the others' count.
    const QFileDevice::Permissions vDroits =
        QFile::permissions(chemin()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    QCOMPARE(vDroits, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(fichiers(), QStringList{"params.dat"});
}

// The disk refuses the bytes: in Qt's buffer (a small file, refused when it is flushed), written
// at once (a large one), or in pieces.
void TestEcritureAtomique::ecritureRefuseeGardeLAncien_data()
{
    QTest::addColumn<QList<int>>("morceaux");
    QTest::addColumn<int>("limite");
    QTest::newRow("petit, dans le tampon") << QList<int>{100} << 50;
    QTest::newRow("petit, rien ne passe") << QList<int>{100} << 0;
    QTest::newRow("grand, écrit directement") << QList<int>{64 * 1024} << 20 * 1024;
    QTest::newRow("par morceaux") << QList<int>{3000, 3000, 3000, 3000, 3000, 3000} << 10000;
}

void TestEcritureAtomique::ecritureRefuseeGardeLAncien()
{
    QFETCH(QList<int>, morceaux);
    QFETCH(int, limite);
    const QByteArray vAncien = "{\"langue\":1,\"statusFermer\":1}\r\n";
    QVERIFY(!TEcritureAtomique::ecritFichier(chemin(), vAncien));

    std::optional<QString> vErreur;
    {
        TLimiteTaille vLimite(static_cast<rlim_t>(limite));
        if (!vLimite.posee())
            QSKIP("the file size limit cannot be set");
        TEcritureAtomique vEcriture(chemin());
        for (const int vTaille : std::as_const(morceaux))
            vEcriture.ecrit(QByteArray(vTaille, 'n'));
        vErreur = vEcriture.valide();
    }
    QVERIFY(vErreur);
    QVERIFY2(vErreur->contains(chemin()) && vErreur->contains(QStringLiteral("cannot be written")),
             qPrintable(*vErreur));
    QCOMPARE(lit(chemin()), vAncien);
    QCOMPARE(fichiers(), QStringList{"params.dat"});
}

void TestEcritureAtomique::annuleGardeLAncien()
{
    QVERIFY(!TEcritureAtomique::ecritFichier(chemin(), "ancien"));
    TEcritureAtomique vEcriture(chemin());
    QVERIFY(vEcriture.ecrit("nou"));
    vEcriture.annule(QStringLiteral("the source cannot be read"));
    QVERIFY(!vEcriture.ecrit("veau"));
    const std::optional<QString> vErreur = vEcriture.valide();
    QVERIFY(vErreur);
    QVERIFY2(vErreur->endsWith(QStringLiteral("the source cannot be read")), qPrintable(*vErreur));
    QCOMPARE(lit(chemin()), QByteArray("ancien"));
    QCOMPARE(fichiers(), QStringList{"params.dat"});
}

void TestEcritureAtomique::dossierAbsent()
{
    const std::optional<QString> vErreur =
        TEcritureAtomique::ecritFichier(FDossier->filePath(QStringLiteral("absent/params.dat")), "x");
    QVERIFY(vErreur);
    QVERIFY2(vErreur->contains(QStringLiteral("absent/params.dat")), qPrintable(*vErreur));
    QVERIFY(TEcritureAtomique::ecritFichier(QString(), "x"));
}

QTEST_GUILESS_MAIN(TestEcritureAtomique)
#include "tst_ecritureatomique.moc"
