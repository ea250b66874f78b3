#include "InstanceUnique.h"

#include "JournalCore.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A caller that says nothing within this time is dropped.
constexpr int DELAI_APPEL_MS = 2000;
// Tokens and start-up ids are short words; anything else is not passed on.
constexpr int TAILLE_MAX_JETON = 1024;
const QByteArray CLE_JETON = QByteArrayLiteral("XDG_ACTIVATION_TOKEN=");
const QByteArray CLE_ID = QByteArrayLiteral("DESKTOP_STARTUP_ID=");

bool estUnMot(const QByteArray &pTexte)
{
    if (pTexte.isEmpty() || pTexte.size() > TAILLE_MAX_JETON)
        return false;
    return std::all_of(pTexte.cbegin(), pTexte.cend(), [](char pCar) { return pCar > ' ' && pCar < 0x7f; });
}

QString uidTexte()
{
    return QString::number(::geteuid());
}

// The owner of the process at the other end of a local socket; none when it cannot be told.
std::optional<uid_t> uidDuCorrespondant(qintptr pSocket)
{
    ucred vIdentite{};
    socklen_t vTaille = sizeof(vIdentite);
    if (pSocket < 0 || ::getsockopt(static_cast<int>(pSocket), SOL_SOCKET, SO_PEERCRED, &vIdentite, &vTaille) != 0)
        return std::nullopt;
    return vIdentite.uid;
}

// Only a file of this user, of the expected kind, is the hub's own. Anything else in its place was
// put there by someone else (in a private folder, only the administrator can): it is not trusted.
QString raisonDeMefianceFichier(const QString &pChemin, mode_t pType)
{
    struct stat vEtat {
    };
    if (::lstat(QFile::encodeName(pChemin).constData(), &vEtat) != 0)
        return {};
    if ((vEtat.st_mode & S_IFMT) != pType)
        return QStringLiteral("not of the expected kind");
    if (vEtat.st_uid != ::geteuid())
        return QStringLiteral("owned by user %1").arg(vEtat.st_uid);
    return {};
}

// The first folder that only this user may enter: the session's runtime folder, else one of the
// user's own in the temporary folder, else one in the user's cache. None when all are spoilt: the
// name of a folder in a shared place can be taken by anybody first.
QString choisitDossier()
{
    const QString vExecution = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!vExecution.isEmpty() && QFileInfo::exists(vExecution)) {
        const QString vRaison = TInstanceUnique::raisonDeMefiance(vExecution);
        if (vRaison.isEmpty())
            return vExecution;
        qCWarning(lcCore).noquote() << "the runtime folder" << vExecution
                                    << "cannot keep the single-instance lock private:" << vRaison;
    }
    // Made for this user alone when missing; an existing one is checked, never repaired: what someone
    // else could have put in it stays suspect.
    const auto vPrive = [](const QString &pDossier) {
        ::mkdir(QFile::encodeName(pDossier).constData(), S_IRWXU);
        const QString vRaison = TInstanceUnique::raisonDeMefiance(pDossier);
        if (!vRaison.isEmpty())
            qCWarning(lcCore).noquote() << "the folder" << pDossier
                                        << "is not used for the single-instance lock:" << vRaison;
        return vRaison.isEmpty();
    };
    if (const QString vTemporaire = QDir(QDir::tempPath()).filePath(QStringLiteral("zelvo-") + uidTexte());
        vPrive(vTemporaire))
        return vTemporaire;
    // A cache in a home shared by several machines holds one folder per machine: a lock names the
    // machine of its holder, and another machine cannot tell whether that holder still lives.
    if (const QString vCache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        !vCache.isEmpty() && QDir().mkpath(vCache)) {
        const QString vDossier = QDir(vCache).filePath(QStringLiteral("zelvo-") + QSysInfo::machineHostName());
        if (vPrive(vDossier))
            return vDossier;
    }
    return {};
}
} // namespace

TDemandePremierPlan TDemandePremierPlan::depuisEnvironnement()
{
    TDemandePremierPlan vDemande;
    vDemande.jetonActivation = qgetenv("XDG_ACTIVATION_TOKEN");
    vDemande.idDemarrage = qgetenv("DESKTOP_STARTUP_ID");
    return vDemande;
}

QByteArray TDemandePremierPlan::versMessage() const
{
    QByteArray vMessage = TAppelsInstance::MESSAGE_PREMIER_PLAN;
    if (estUnMot(jetonActivation))
        vMessage += CLE_JETON + jetonActivation + '\n';
    if (estUnMot(idDemarrage))
        vMessage += CLE_ID + idDemarrage + '\n';
    return vMessage;
}

std::optional<TDemandePremierPlan> TDemandePremierPlan::depuisMessage(const QByteArray &pMessage)
{
    if (!pMessage.startsWith(TAppelsInstance::MESSAGE_PREMIER_PLAN) ||
        pMessage.size() > TAppelsInstance::TAILLE_MAX_APPEL)
        return std::nullopt;
    TDemandePremierPlan vDemande;
    const QList<QByteArray> vLignes = pMessage.mid(TAppelsInstance::MESSAGE_PREMIER_PLAN.size()).split('\n');
    for (const QByteArray &vLigne : vLignes) {
        if (vLigne.startsWith(CLE_JETON) && estUnMot(vLigne.mid(CLE_JETON.size())))
            vDemande.jetonActivation = vLigne.mid(CLE_JETON.size());
        else if (vLigne.startsWith(CLE_ID) && estUnMot(vLigne.mid(CLE_ID.size())))
            vDemande.idDemarrage = vLigne.mid(CLE_ID.size());
    }
    return vDemande;
}

bool TDemandePremierPlan::confieALaPlateforme() const
{
    // Qt's Wayland plugin takes the token from the environment at the window's next activation. On
    // X11 the start-up id is read once, when the display is opened: the raise goes without it there.
    if (jetonActivation.isEmpty() || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    qputenv("XDG_ACTIVATION_TOKEN", jetonActivation);
    return true;
}

bool TDemandePremierPlan::retireLeJetonRestant()
{
    if (!qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"))
        return false;
    qunsetenv("XDG_ACTIVATION_TOKEN");
    return true;
}

TInstanceUnique::TInstanceUnique(const QString &pNom) : FDossier(choisitDossier())
{
    if (FDossier.isEmpty())
        return;
    FChemin = QDir(FDossier).filePath(pNom + QStringLiteral(".lock"));
    FCheminAppel = QDir(FDossier).filePath(pNom + QStringLiteral(".socket"));
    FVerrou = std::make_unique<QLockFile>(FChemin);
    // A lock never goes stale by age: only a lock whose process is gone is taken over.
    FVerrou->setStaleLockTime(0);
}

QString TInstanceUnique::raisonDeMefiance(const QString &pDossier)
{
    struct stat vEtat {
    };
    if (::lstat(QFile::encodeName(pDossier).constData(), &vEtat) != 0)
        return QStringLiteral("missing (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(vEtat.st_mode))
        return QStringLiteral("a symbolic link");
    if (!S_ISDIR(vEtat.st_mode))
        return QStringLiteral("not a folder");
    if (vEtat.st_uid != ::geteuid())
        return QStringLiteral("owned by user %1").arg(vEtat.st_uid);
    if ((vEtat.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("open to others (mode %1)").arg(vEtat.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

bool TInstanceUnique::acquiert()
{
    if (!FVerrou) {
        // Better two hubs than none: nobody else may keep this user's hub from starting.
        qCWarning(lcCore) << "no private folder for the single-instance lock: this start runs without it";
        return true;
    }
    if (const QString vRaison = raisonDeMefianceFichier(FChemin, S_IFREG); !vRaison.isEmpty()) {
        qCWarning(lcCore).noquote() << QStringLiteral(
                                           "the single-instance lock %1 is not this user's own (%2): it is replaced")
                                           .arg(FChemin, vRaison);
        ::unlink(QFile::encodeName(FChemin).constData());
    }
    // The folder belongs to this machine: a lock naming another one is a leftover (the machine was
    // renamed), and would otherwise never be taken over.
    qint64 vPid = 0;
    QString vMachine;
    QString vProgramme;
    if (FVerrou->getLockInfo(&vPid, &vMachine, &vProgramme) && !vMachine.isEmpty() &&
        vMachine != QSysInfo::machineHostName()) {
        qCWarning(lcCore).noquote() << QStringLiteral(
                                           "the single-instance lock %1 names another machine (%2): it is taken over")
                                           .arg(FChemin, vMachine);
        FVerrou->removeStaleLockFile();
    }
    return FVerrou->tryLock(0);
}

bool TInstanceUnique::demandeLePremierPlan(const TDemandePremierPlan &pDemande) const
{
    // A plain socket: this process has no event loop, and must end without a word.
    const QByteArray vChemin = QFile::encodeName(FCheminAppel);
    sockaddr_un vAdresse{};
    vAdresse.sun_family = AF_UNIX;
    if (vChemin.isEmpty() || static_cast<std::size_t>(vChemin.size()) >= sizeof(vAdresse.sun_path))
        return false;
    if (const QString vRaison = raisonDeMefianceFichier(FCheminAppel, S_IFSOCK); !vRaison.isEmpty()) {
        qCWarning(lcCore).noquote()
            << QStringLiteral("the hub's socket %1 is not this user's own (%2): not called").arg(FCheminAppel, vRaison);
        return false;
    }
    std::memcpy(vAdresse.sun_path, vChemin.constData(), static_cast<std::size_t>(vChemin.size()));
    const int vSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (vSocket < 0)
        return false;
    // A hub that does not take the call within a second is left alone.
    const timeval vDelai{1, 0};
    ::setsockopt(vSocket, SOL_SOCKET, SO_SNDTIMEO, &vDelai, sizeof(vDelai));
    bool vEnvoye = false;
    if (::connect(vSocket, reinterpret_cast<const sockaddr *>(&vAdresse), sizeof(vAdresse)) == 0) {
        // The token is for this user's hub only.
        const std::optional<uid_t> vUid = uidDuCorrespondant(vSocket);
        if (vUid == ::geteuid()) {
            const QByteArray vMessage = pDemande.versMessage();
            vEnvoye = ::send(vSocket, vMessage.constData(), static_cast<std::size_t>(vMessage.size()), MSG_NOSIGNAL) ==
                      vMessage.size();
        } else {
            qCWarning(lcCore).noquote() << QStringLiteral("the program listening at %1 belongs to user %2: not called")
                                               .arg(FCheminAppel, vUid ? QString::number(*vUid) : QStringLiteral("?"));
        }
    }
    ::close(vSocket);
    return vEnvoye;
}

TAppelsInstance::TAppelsInstance(const QString &pChemin, QObject *pParent)
    : QObject(pParent), FChemin(pChemin), FServeur(new QLocalServer(this))
{
    // Owner only: no other user of the machine may call the hub.
    FServeur->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServeur, &QLocalServer::newConnection, this, &TAppelsInstance::nouvelAppel);
}

bool TAppelsInstance::ecoute()
{
    if (FChemin.isEmpty()) {
        qCWarning(lcCore) << "a second start will not bring this window to the front: no private folder for the socket";
        return false;
    }
    QLocalServer::removeServer(FChemin);
    if (!FServeur->listen(FChemin)) {
        qCWarning(lcCore) << "a second start will not bring this window to the front:" << FServeur->errorString();
        return false;
    }
    return true;
}

void TAppelsInstance::nouvelAppel()
{
    while (QLocalSocket *vAppel = FServeur->nextPendingConnection()) {
        // Never more waiting to be read than the longest message and one byte, which tells a longer one.
        vAppel->setReadBufferSize(TAILLE_MAX_APPEL + 1);
        connect(vAppel, &QLocalSocket::disconnected, vAppel, &QObject::deleteLater);
        if (uidDuCorrespondant(vAppel->socketDescriptor()) != ::geteuid()) {
            qCWarning(lcCore) << "a call from another user is refused";
            vAppel->abort();
            vAppel->deleteLater();
            continue;
        }
        QTimer::singleShot(DELAI_APPEL_MS, vAppel, [vAppel] { vAppel->abort(); });
        // Anything longer is not a start of the hub: never kept whole, and hung up on once the signal
        // that told its length is over.
        vAppel->setReadBufferSize(TAILLE_MAX_APPEL + 1);
        connect(vAppel, &QLocalSocket::readyRead, this, [vAppel] {
            if (vAppel->bytesAvailable() > TAILLE_MAX_APPEL && !vAppel->property("tropLong").toBool()) {
                vAppel->setProperty("tropLong", true);
                QMetaObject::invokeMethod(vAppel, &QLocalSocket::abort, Qt::QueuedConnection);
            }
        });
        // A start sends its call and ends: the call is whole when the other end closes.
        connect(vAppel, &QLocalSocket::readChannelFinished, this, [this, vAppel] { finDAppel(vAppel); });
        connect(vAppel, &QLocalSocket::disconnected, this, [this, vAppel] { finDAppel(vAppel); });
    }
}

void TAppelsInstance::finDAppel(QLocalSocket *pAppel)
{
    // Heard once, whichever of the two ends comes first.
    if (pAppel->property("entendu").toBool())
        return;
    pAppel->setProperty("entendu", true);
    const QByteArray vMessage =
        pAppel->property("tropLong").toBool() ? QByteArray() : pAppel->read(TAILLE_MAX_APPEL + 1);
    pAppel->abort();
    if (const std::optional<TDemandePremierPlan> vDemande = TDemandePremierPlan::depuisMessage(vMessage)) {
        qCInfo(lcCore) << "a second start asks for the window";
        Q_EMIT premierPlanDemande(*vDemande);
    }
}
