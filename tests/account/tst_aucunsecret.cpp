#include "ListesReference.h"
#include "LoginUser.h"
#include "OutilsTestCompte.h"
#include "ServiceCloudTest.h"

#include "BoiteMessage.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString MAIL = QStringLiteral("confidentiel.martin@zelvo.example");
const QString SIREN = QStringLiteral("552100554");
// A password of its own, so that no other text of the hub can contain it by chance.
const QString MOT_DE_PASSE = QStringLiteral("Tr3s-Secret!Zelvo#2024");

// The sign-in window reduced to what the controller asks of it.
class TVueMuette : public IVueLoginUser
{
public:
    explicit TVueMuette(TLoginUser &pControleur) : FControleur(pControleur) {}
    void creationDesForms() override {}
    void montrePage(TPageLogin pPage) override { page = pPage; }
    void ouvre() override { ouverte = true; }
    void ferme() override
    {
        if (!ouverte)
            return;
        ouverte = false;
        FControleur.fermetureDemandee();
    }
    bool estOuverte() const override { return ouverte; }
    void afficheLoading() override { loading = true; }
    void fermeLoading() override { loading = false; }
    bool loadingAffiche() const override { return loading; }
    void setTexteInformations(const QString &) override {}
    TSaisieInscription saisieInscription() const override { return {}; }
    void afficheResultatInscription(bool) override {}
    void preRemplitConnexion(const QString &, const QString &) override {}
    void afficheAvertissementConnexion(const QString &) override {}
    QString sirenSaisi() const override { return SIREN; }

    std::optional<TPageLogin> page;
    bool ouverte = false;
    bool loading = false;

private:
    TLoginUser &FControleur;
};

// Every message of the hub's own categories, debug ones included; the demo service runs in this
// process too, and its own log is not the hub's.
QMutex gVerrouJournal;
QStringList gJournal;
QtMessageHandler gGestionnairePrecedent = nullptr;

void captureMessage(QtMsgType pType, const QMessageLogContext &pContexte, const QString &pMessage)
{
    const QString vCategorie = QString::fromLatin1(pContexte.category ? pContexte.category : "default");
    if (vCategorie != QLatin1String("zelvo.clouddemo")) {
        const QMutexLocker vVerrou(&gVerrouJournal);
        gJournal << vCategorie + QLatin1String(": ") + pMessage;
    }
    if (gGestionnairePrecedent)
        gGestionnairePrecedent(pType, pContexte, pMessage);
}

} // namespace

// Signs in with a known password through the demo cloud service, starts again with the stored
// session, signs out; then nothing the hub wrote or logged holds the password, and the session and
// the full e-mail are nowhere but in the account's own store (which needs them for the next start).
class TestAucunSecret : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void rienDansLesFichiersNiLeJournal();

private:
    QTemporaryDir FDossier;
};

void TestAucunSecret::initTestCase()
{
    QVERIFY(FDossier.isValid());
    const QDir vHub(FDossier.filePath(QStringLiteral("hub")));
    for (const char *vVariable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QString vChemin = vHub.filePath(QString::fromLatin1(vVariable).toLower());
        QVERIFY(QDir().mkpath(vChemin));
        qputenv(vVariable, vChemin.toUtf8());
    }
    qputenv("XDG_DATA_DIRS", vHub.filePath(QStringLiteral("communs")).toUtf8());
    qputenv("ZELVO_WINDOWS_DIR", vHub.filePath(QStringLiteral("windows")).toUtf8());
    qputenv("ZELVO_NETWORK", "online");
    qputenv("ZELVO_DISTRIBUTION_URL", "https://distribution.zelvo.example");
    setTexteMessage([](const QString &pCle) { return pCle; });
    boiteMessage::installe([](boiteMessage::TGenre, const QString &) {});
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.*=true"));
    gGestionnairePrecedent = qInstallMessageHandler(captureMessage);
}

void TestAucunSecret::cleanupTestCase()
{
    qInstallMessageHandler(gGestionnairePrecedent);
}

void TestAucunSecret::rienDansLesFichiersNiLeJournal()
{
    // The service keeps its accounts outside the hub's folders.
    const QString vDossierService = FDossier.filePath(QStringLiteral("service"));
    QVERIFY(QDir().mkpath(vDossierService));
    TServiceCloudTest vCloud;
    QVERIFY(vCloud.demarre(vDossierService));
    QVERIFY(vCloud.ajoute(MAIL, MOT_DE_PASSE, SIREN));

    const auto vControleur = [](int &pLiberations) {
        auto vLogin = std::make_unique<TLoginUser>(
            QStringLiteral("ZELVOORLIMO"), QStringLiteral("Zelvo Digital Tools Hub"), 0, qRgb(0, 90, 160),
            qRgb(240, 130, 0), 1, QString(), 1, [&pLiberations] { ++pLiberations; });
        vLogin->setVue(std::make_unique<TVueMuette>(*vLogin));
        vLogin->setFinDuProgramme([] {});
        return vLogin;
    };

    // The user signed out on this computer earlier: the stored profile has the account but no
    // session, so the sign-in window asks for the password.
    QVERIFY(TServiceCloudTest::enregistreProfil(MAIL, SIREN, QString()));
    int vLiberations = 0;
    QString vSession;
    {
        auto vLogin = vControleur(vLiberations);
        QSignalSpy vFlux(vLogin.get(), &TLoginUser::fluxTermine);
        vLogin->protect();
        QTRY_VERIFY_WITH_TIMEOUT(!vLogin->busyFlux(), 20000);
        QVERIFY(vLogin->vue()->estOuverte());
        const qsizetype vAvant = vFlux.count();
        vLogin->connexionDuClient(MAIL, MOT_DE_PASSE);
        QTRY_VERIFY_WITH_TIMEOUT(vFlux.count() > vAvant && !vLogin->busyFlux(), 20000);
        QCOMPARE(vLiberations, 1);
        vSession = vLogin->logicielLocal()->Serie;
        QVERIFY(!vSession.isEmpty());
    }
    // The next start signs in with the stored session, then the user signs out.
    {
        auto vLogin = vControleur(vLiberations);
        QSignalSpy vFlux(vLogin.get(), &TLoginUser::fluxTermine);
        vLogin->protect();
        QTRY_VERIFY_WITH_TIMEOUT(vFlux.count() >= 1 && !vLogin->busyFlux(), 20000);
        QCOMPARE(vLogin->logicielLocal()->Serie, vSession);
        vLogin->deconnexion();
        QTRY_VERIFY_WITH_TIMEOUT(!vLogin->busyFlux(), 20000);
    }

    struct TSecret {
        const char *nom;
        QByteArray texte;
        bool dansLeProfil; // the account's own store keeps it, to sign in at the next start
    };
    const QList<TSecret> vSecrets = {{"password", MOT_DE_PASSE.toUtf8(), false},
                                     {"session", vSession.toUtf8(), true},
                                     {"e-mail", MAIL.toUtf8(), true}};
    // The account's own store: the profile and the account's cache, readable by the user alone.
    const QDir vDonnees(qEnvironmentVariable("XDG_DATA_HOME"));
    const QStringList vProfil = {
        QFileInfo(vDonnees.filePath(QStringLiteral("Zelvo/Zelvo.dat"))).canonicalFilePath(),
        QFileInfo(vDonnees.filePath(QStringLiteral("Zelvo/ZelvoClientUnicode.json"))).canonicalFilePath()};
    for (const QString &vChemin : vProfil)
        QVERIFY2(estReserveAuProprietaire(vChemin), qPrintable(vChemin));
    // Every file the hub wrote, whatever its name, in any of its folders.
    int vFichiers = 0;
    QStringList vFuites;
    QDirIterator vIterateur(FDossier.filePath(QStringLiteral("hub")), QDir::Files | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
    while (vIterateur.hasNext()) {
        const QString vChemin = vIterateur.next();
        ++vFichiers;
        const QByteArray vContenu = contenuFichier(vChemin);
        const bool vDansLeProfil = vProfil.contains(QFileInfo(vChemin).canonicalFilePath());
        for (const TSecret &vSecret : vSecrets) {
            if (vDansLeProfil && vSecret.dansLeProfil)
                continue;
            // Also as UTF-16, as a Windows-minded store might write it.
            const QByteArray vUtf16 = QByteArray(
                reinterpret_cast<const char *>(QString::fromUtf8(vSecret.texte).utf16()), vSecret.texte.size() * 2);
            if (vContenu.contains(vSecret.texte) || vContenu.contains(vUtf16) ||
                vContenu.contains(vSecret.texte.toBase64()) || vContenu.contains(vSecret.texte.toPercentEncoding()))
                vFuites << QStringLiteral("%1 in %2").arg(QLatin1String(vSecret.nom), vChemin);
        }
    }
    QVERIFY(vFichiers > 0);
    {
        const QMutexLocker vVerrou(&gVerrouJournal);
        QVERIFY(!gJournal.isEmpty());
        for (const QString &vLigne : std::as_const(gJournal)) {
            for (const TSecret &vSecret : vSecrets) {
                if (vLigne.contains(QString::fromUtf8(vSecret.texte)))
                    vFuites << QStringLiteral("%1 in the log: %2").arg(QLatin1String(vSecret.nom), vLigne);
            }
        }
    }
    QVERIFY2(vFuites.isEmpty(), qPrintable(vFuites.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestAucunSecret)
#include "tst_aucunsecret.moc"
