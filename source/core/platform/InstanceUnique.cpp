#include "InstanceUnique.h"

#include "JournalCore.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A caller that says nothing within this time is dropped.
constexpr int DELAI_APPEL_MS = 2000;
// A start's message is a short command: a caller sending more is none, and is not read further.
constexpr qint64 TAILLE_MAX_APPEL = 4 * 1024;
} // namespace

TInstanceUnique::TInstanceUnique(const QString &pNom)
{
    QString vDossier = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString vNom = pNom;
    if (vDossier.isEmpty() || !QDir(vDossier).exists()) {
        // The temporary folder is shared by all users: the user id keeps the lock per user.
        vDossier = QDir::tempPath();
        vNom += QLatin1Char('-') + QString::number(::getuid());
    }
    FChemin = QDir(vDossier).filePath(vNom + QStringLiteral(".lock"));
    FCheminAppel = QDir(vDossier).filePath(vNom + QStringLiteral(".socket"));
    FVerrou = std::make_unique<QLockFile>(FChemin);
    // A lock never goes stale by age: only a lock whose process is gone is taken over.
    FVerrou->setStaleLockTime(0);
}

bool TInstanceUnique::acquiert()
{
    return FVerrou->tryLock(0);
}

bool TInstanceUnique::demandeLePremierPlan() const
{
    // A plain socket: this process has no event loop, and must end without a word.
    const QByteArray vChemin = QFile::encodeName(FCheminAppel);
    sockaddr_un vAdresse{};
    vAdresse.sun_family = AF_UNIX;
    if (vChemin.isEmpty() || static_cast<std::size_t>(vChemin.size()) >= sizeof(vAdresse.sun_path))
        return false;
    std::memcpy(vAdresse.sun_path, vChemin.constData(), static_cast<std::size_t>(vChemin.size()));
    const int vSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (vSocket < 0)
        return false;
    // A hub that does not take the call within a second is left alone.
    const timeval vDelai{1, 0};
    ::setsockopt(vSocket, SOL_SOCKET, SO_SNDTIMEO, &vDelai, sizeof(vDelai));
    bool vEnvoye = false;
    if (::connect(vSocket, reinterpret_cast<const sockaddr *>(&vAdresse), sizeof(vAdresse)) == 0) {
        const QByteArray &vMessage = TAppelsInstance::MESSAGE_PREMIER_PLAN;
        vEnvoye = ::send(vSocket, vMessage.constData(), static_cast<std::size_t>(vMessage.size()), MSG_NOSIGNAL) ==
                  vMessage.size();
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
        // The message is what the caller sent before ending its side; a caller cut off sent none.
        connect(vAppel, &QLocalSocket::disconnected, this, [this, vAppel] {
            const QByteArray vMessage = vAppel->read(TAILLE_MAX_APPEL + 1);
            if (vMessage == MESSAGE_PREMIER_PLAN) {
                qCInfo(lcCore) << "a second start asks for the window";
                Q_EMIT premierPlanDemande();
            }
        });
        const auto vCoupe = [this, vAppel] {
            disconnect(vAppel, &QLocalSocket::disconnected, this, nullptr);
            vAppel->abort();
        };
        QTimer::singleShot(DELAI_APPEL_MS, vAppel, vCoupe);
        connect(vAppel, &QLocalSocket::readyRead, vAppel, [vAppel, vCoupe] {
            if (vAppel->bytesAvailable() > TAILLE_MAX_APPEL) {
                qCWarning(lcCore) << "a call longer than" << TAILLE_MAX_APPEL << "bytes is refused";
                vCoupe();
            }
        });
    }
}
