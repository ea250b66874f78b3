#include "Plateforme.h"

#include "JournalCore.h"
#include "TachesDeFond.h"

#include <QDesktopServices>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace plateforme {

namespace {

QString variableOuDefaut(const char *pNom, const QString &pDefaut)
{
    const QString vValeur = qEnvironmentVariable(pNom);
    return vValeur.isEmpty() ? pDefaut : vValeur;
}

QString sansSeparateurFinal(QString pChemin)
{
    while (pChemin.size() > 1 && pChemin.endsWith(QLatin1Char('/')))
        pChemin.chop(1);
    return pChemin;
}

bool uneInterfaceEstActive()
{
    const auto vInterfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &vInterface : vInterfaces) {
        const auto vDrapeaux = vInterface.flags();
        if (vDrapeaux.testFlag(QNetworkInterface::IsUp) && vDrapeaux.testFlag(QNetworkInterface::IsRunning) &&
            !vDrapeaux.testFlag(QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}

} // namespace

QString dossierSpecial(DossierSpecial pDossier)
{
    switch (pDossier) {
    case DossierSpecial::DonneesApplication:
        return sansSeparateurFinal(
            variableOuDefaut("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share")));
    case DossierSpecial::DonneesCommunes: {
        const QString vListe = variableOuDefaut("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
        return sansSeparateurFinal(vListe.section(QLatin1Char(':'), 0, 0));
    }
    case DossierSpecial::Windows:
        return sansSeparateurFinal(variableOuDefaut("ZELVO_WINDOWS_DIR", QStringLiteral("/etc")));
    case DossierSpecial::ProgrammesX86:
        return sansSeparateurFinal(variableOuDefaut("ZELVO_PROGRAM_FILES", QStringLiteral("/opt")));
    case DossierSpecial::Personnel: return sansSeparateurFinal(QDir::homePath());
    case DossierSpecial::ApplicationsPersonnelles:
        // Where AppImage users and their desktop's integration tools look first.
        return dossierSpecial(DossierSpecial::Personnel) + QStringLiteral("/Applications");
    }
    return {};
}

namespace {
std::optional<bool> gRestaurationForcee;
}

bool restaureLesFenetresMinimisees()
{
    if (gRestaurationForcee)
        return *gRestaurationForcee;
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void forceRestaurationDesFenetres(std::optional<bool> pReponse)
{
    gRestaurationForcee = pReponse;
}

bool estConnecteAuReseau()
{
    const QString vForce = qEnvironmentVariable("ZELVO_NETWORK").toLower();
    if (vForce == QLatin1String("online"))
        return true;
    if (vForce == QLatin1String("offline"))
        return false;

    // The network-manager backend answers over D-Bus; an unknown reachability counts as connected
    // so that a desktop without a network manager still loads its feeds.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        const auto vAccessibilite = QNetworkInformation::instance()->reachability();
        if (vAccessibilite == QNetworkInformation::Reachability::Unknown)
            return uneInterfaceEstActive();
        return vAccessibilite != QNetworkInformation::Reachability::Disconnected;
    }
    return uneInterfaceEstActive();
}

QLocale localeUtilisateur()
{
    // The session's language as POSIX ranks its variables, the rule Qt's system locale follows;
    // read at each call, since Qt reads them once per process.
    for (const char *vVariable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString vValeur = qEnvironmentVariable(vVariable);
        if (vValeur.isEmpty())
            continue;
        // "de_DE.UTF-8@euro" names the locale de_DE.
        const QString vNom = vValeur.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
        if (vNom == QLatin1String("C") || vNom == QLatin1String("POSIX"))
            break;
        return QLocale(vNom);
    }
    return QLocale::system();
}

QString nomAbregeLangue(const QLocale &pLocale)
{
    const QString vLangue = pLocale.name().section(QLatin1Char('_'), 0, 0).toUpper();
    if (vLangue.size() != 2)
        return {};
    // Windows gives each country variant its own last letter; the French variants are told apart
    // as Windows does, the others take the primary letter. The hub reads only the language letters.
    QChar vVariante = QLatin1Char('A');
    if (vLangue == QLatin1String("FR")) {
        switch (pLocale.territory()) {
        case QLocale::Canada: vVariante = QLatin1Char('C'); break;
        case QLocale::Belgium: vVariante = QLatin1Char('B'); break;
        case QLocale::Switzerland: vVariante = QLatin1Char('S'); break;
        case QLocale::Luxembourg: vVariante = QLatin1Char('L'); break;
        case QLocale::Monaco: vVariante = QLatin1Char('M'); break;
        default: break;
        }
    }
    return vLangue + vVariante;
}

QString versionFichier(const QString &pChemin)
{
    QFile vFichier(pChemin + QStringLiteral(".version"));
    if (!vFichier.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // A version line is short; reading a bounded line keeps a huge or binary file harmless.
    return QString::fromUtf8(vFichier.readLine(256)).trimmed();
}

int ouvreSansSuivreDeLien(const QString &pChemin, bool pNouveau)
{
    const int vDrapeaux = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (pNouveau ? O_CREAT | O_EXCL : 0);
    return ::open(QFile::encodeName(pChemin).constData(), vDrapeaux, 0600);
}

bool estLeFichierOuvert(int pDescripteur, const QString &pChemin)
{
    struct stat vOuvert {
    };
    struct stat vNom {
    };
    return ::fstat(pDescripteur, &vOuvert) == 0 && ::lstat(QFile::encodeName(pChemin).constData(), &vNom) == 0 &&
           S_ISREG(vNom.st_mode) && vNom.st_dev == vOuvert.st_dev && vNom.st_ino == vOuvert.st_ino;
}

namespace {

QUrl urlDe(const QString &pCheminOuUrl)
{
    return QFileInfo(pCheminOuUrl).isAbsolute() ? QUrl::fromLocalFile(pCheminOuUrl) : QUrl::fromUserInput(pCheminOuUrl);
}

void ouvreParQt(const QUrl &pUrl, const QObject *, std::function<void(bool)> pSuite)
{
    const bool vOuvert = QDesktopServices::openUrl(pUrl);
    if (pSuite)
        pSuite(vOuvert);
}

TOuvreur &ouvreurCourant()
{
    static TOuvreur vOuvreur = ouvreParQt;
    return vOuvreur;
}

void ouvreParXdgOpen(const QUrl &pUrl, const QObject *pContexte, std::function<void(bool)> pSuite)
{
    const QString vXdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (vXdgOpen.isEmpty()) {
        ouvreParQt(pUrl, pContexte, std::move(pSuite));
        return;
    }
    // Owned by nobody: an opener that runs the browser in its foreground may outlive the hub, and
    // is then left running rather than killed with the browser it started.
    auto *vProcessus = new QProcess;
    vProcessus->setProcessChannelMode(QProcess::ForwardedChannels);
    // The first of the two endings answers; the answer is dropped with the context.
    auto vSuite = std::make_shared<std::function<void(bool)>>(std::move(pSuite));
    const auto vRepond = [vSuite](bool pOuvert) {
        if (auto vAppel = std::exchange(*vSuite, {}))
            vAppel(pOuvert);
    };
    const QObject *vContexte = pContexte ? pContexte : vProcessus;
    QObject::connect(vProcessus, &QProcess::finished, vContexte, [vRepond](int pCode, QProcess::ExitStatus pStatut) {
        vRepond(pStatut == QProcess::NormalExit && pCode == 0);
    });
    QObject::connect(vProcessus, &QProcess::errorOccurred, vContexte, [vRepond](QProcess::ProcessError pErreur) {
        if (pErreur == QProcess::FailedToStart)
            vRepond(false);
    });
    QObject::connect(vProcessus, &QProcess::finished, vProcessus, &QObject::deleteLater);
    QObject::connect(vProcessus, &QProcess::errorOccurred, vProcessus, [vProcessus](QProcess::ProcessError pErreur) {
        if (pErreur == QProcess::FailedToStart)
            vProcessus->deleteLater();
    });
    vProcessus->start(vXdgOpen, {pUrl.isLocalFile() ? pUrl.toLocalFile() : pUrl.toString(QUrl::FullyEncoded)});
}

} // namespace

bool ouvreAvecLeBureau(const QString &pCheminOuUrl)
{
    return QDesktopServices::openUrl(urlDe(pCheminOuUrl));
}

void ouvreAvecLeBureau(const QString &pCheminOuUrl, const QObject *pContexte, std::function<void(bool pOuvert)> pSuite)
{
    ouvreurCourant()(urlDe(pCheminOuUrl), pContexte, std::move(pSuite));
}

TOuvreur installeOuvreur(TOuvreur pOuvreur)
{
    return std::exchange(ouvreurCourant(), pOuvreur ? std::move(pOuvreur) : TOuvreur(ouvreParQt));
}

TOuvreur ouvreurXdgOpen()
{
    return ouvreParXdgOpen;
}

QString urlServeurDistribution()
{
    return sansSeparateurFinal(
        variableOuDefaut("ZELVO_DISTRIBUTION_URL", QStringLiteral(ZELVO_DISTRIBUTION_URL_DEFAUT)));
}

QString urlServiceCloud()
{
    return sansSeparateurFinal(variableOuDefaut("ZELVO_CLOUD_URL", QStringLiteral(ZELVO_CLOUD_URL_DEFAUT)));
}

QString urlEmbedVideo()
{
    // A machine without the Internet (the demo) points it at a server of its own, or at one page
    // that any web server can serve.
    const QString vAdresse =
        sansSeparateurFinal(variableOuDefaut("ZELVO_VIDEO_EMBED_URL", QStringLiteral("https://www.youtube.com/embed")));
    const QUrl vUrl(vAdresse);
    if (vUrl.hasQuery() || vUrl.fileName().contains(QLatin1Char('.')))
        return vAdresse;
    return vAdresse + QLatin1Char('/');
}

std::optional<QByteArray> sortieDeLOutil(const QString &pOutil, const QStringList &pArguments, int pDelaiMs,
                                         qint64 pTailleMax)
{
    // A tool that takes its time would freeze the hub meanwhile.
    if (surLeFilDeFenetre()) {
        qCCritical(lcCore) << "a system tool asked for on the window's thread; refused:" << pOutil;
        return std::nullopt;
    }
    // Looked for on PATH at each call, so that the tool of the moment answers.
    const QString vProgramme = QStandardPaths::findExecutable(pOutil);
    if (vProgramme.isEmpty())
        return std::nullopt;
    QProcess vProcessus;
    // Words the tools print must not change with the user's language.
    QProcessEnvironment vEnvironnement = QProcessEnvironment::systemEnvironment();
    vEnvironnement.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    vProcessus.setProcessEnvironment(vEnvironnement);
    vProcessus.setStandardInputFile(QProcess::nullDevice());
    vProcessus.setStandardErrorFile(QProcess::nullDevice());
    vProcessus.start(vProgramme, pArguments, QIODevice::ReadOnly);
    const QDeadlineTimer vEcheance(pDelaiMs);
    if (!vProcessus.waitForStarted(static_cast<int>(std::max<qint64>(vEcheance.remainingTime(), 0))))
        return std::nullopt;
    QByteArray vSortie;
    bool vTropLong = false;
    while (vProcessus.state() != QProcess::NotRunning) {
        if (vEcheance.hasExpired() || vSortie.size() > pTailleMax) {
            vTropLong = true;
            break;
        }
        vProcessus.waitForReadyRead(static_cast<int>(std::max<qint64>(vEcheance.remainingTime(), 1)));
        vSortie += vProcessus.readAllStandardOutput();
    }
    vSortie += vProcessus.readAllStandardOutput();
    if (vTropLong || vSortie.size() > pTailleMax) {
        qCWarning(lcCore) << pOutil << "took too long or said too much: stopped";
        vProcessus.kill();
        vProcessus.waitForFinished(1000);
        return std::nullopt;
    }
    if (vProcessus.exitStatus() != QProcess::NormalExit || vProcessus.exitCode() != 0)
        return std::nullopt;
    return vSortie;
}

bool estUnNomDePaquet(const QString &pNom)
{
    // Debian's rule widened to RPM's: never a leading "-", which a tool would read as an option.
    static const QRegularExpression NOM(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9._+~-]{0,127}")));
    return NOM.match(pNom).hasMatch();
}

QString versionPaquetInstalle(const QString &pPaquet)
{
    if (!estUnNomDePaquet(pPaquet))
        return {};
    constexpr int DELAI_MS = 10000;
    // "install ok installed\t1.2.0-1": only an installed package counts, not one whose
    // configuration files alone remain.
    if (const auto vSortie =
            sortieDeLOutil(QStringLiteral("dpkg-query"),
                           {QStringLiteral("-W"), QStringLiteral("-f=${Status}\t${Version}"), pPaquet}, DELAI_MS)) {
        const QList<QByteArray> vChamps = vSortie->trimmed().split('\t');
        const QList<QByteArray> vEtat = vChamps.value(0).split(' ');
        if (vChamps.size() == 2 && vEtat.size() == 3 && vEtat.at(2) == "installed")
            return QString::fromUtf8(vChamps.at(1).trimmed());
    }
    if (const auto vSortie = sortieDeLOutil(
            QStringLiteral("rpm"),
            {QStringLiteral("-q"), QStringLiteral("--qf"), QStringLiteral("%{VERSION}-%{RELEASE}\\n"), pPaquet},
            DELAI_MS)) {
        // Several packages of one name (multilib) list one line each; they share the version.
        return QString::fromUtf8(vSortie->split('\n').value(0).trimmed());
    }
    return {};
}

} // namespace plateforme
