#include "Processus.h"

#include "JournalCore.h"
#include "Plateforme.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace plateforme {

TReussite rendExecutable(const QString &pChemin)
{
    QFile vFichier(pChemin);
    if (vFichier.setPermissions(vFichier.permissions() | QFileDevice::ExeOwner))
        return {};
    return echec(vFichier.errorString());
}

TResultat<qint64> demarreProgramme(const QString &pChemin, const QString &pDossierCourant)
{
    const QByteArray vChemin = QFile::encodeName(pChemin);
    const QByteArray vDossier = QFile::encodeName(pDossierCourant);
    posix_spawn_file_actions_t vActions;
    posix_spawn_file_actions_init(&vActions);
    if (!vDossier.isEmpty())
        posix_spawn_file_actions_addchdir_np(&vActions, vDossier.constData());
    char *vArguments[] = {const_cast<char *>(vChemin.constData()), nullptr};
    pid_t vPid = -1;
    // glibc reports a failed exec (missing file, no right to run, not a program) as the result.
    const int vResultat = posix_spawn(&vPid, vChemin.constData(), &vActions, nullptr, vArguments, environ);
    posix_spawn_file_actions_destroy(&vActions);
    if (vResultat != 0)
        return echec(QString::fromLocal8Bit(std::strerror(vResultat)));
    return qint64(vPid);
}

bool estTermine(qint64 pPid, int *pCodeSortie)
{
    int vStatut = 0;
    const pid_t vResultat = waitpid(static_cast<pid_t>(pPid), &vStatut, WNOHANG);
    if (vResultat == 0 || (vResultat < 0 && errno == EINTR))
        return false;
    if (pCodeSortie)
        *pCodeSortie = vResultat > 0 && WIFEXITED(vStatut) ? WEXITSTATUS(vStatut) : -1;
    // Any other error means there is no such child left to wait for.
    return true;
}

namespace {

// Debian's C library has no wrapper for it; the number is the same on every architecture.
int ouvreDescripteurProcessus(qint64 pPid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pPid), 0));
#else
    Q_UNUSED(pPid);
    errno = ENOSYS;
    return -1;
#endif
}

} // namespace

TFinDeProcessus::TFinDeProcessus(qint64 pPid, QObject *pParent) : QObject(pParent), FPid(pPid)
{
    // The program is still our child, not yet reaped: its number cannot have been given to another
    // one, and the descriptor of a program that has already ended is readable at once.
    FDescripteur = ouvreDescripteurProcessus(pPid);
    if (FDescripteur >= 0) {
        FNotificateur = new QSocketNotifier(FDescripteur, QSocketNotifier::Read, this);
        connect(FNotificateur, &QSocketNotifier::activated, this, &TFinDeProcessus::verifie);
        return;
    }
    qCInfo(lcCore).noquote() << QStringLiteral("no process descriptor for %1 (%2): its end is looked for every %3 ms")
                                    .arg(pPid)
                                    .arg(QString::fromLocal8Bit(std::strerror(errno)))
                                    .arg(INTERVALLE_SECOURS_MS);
    FMinuterie = new QTimer(this);
    FMinuterie->setInterval(INTERVALLE_SECOURS_MS);
    connect(FMinuterie, &QTimer::timeout, this, &TFinDeProcessus::verifie);
    FMinuterie->start();
    // A program that failed at once is told without waiting for the first tick.
    QTimer::singleShot(0, this, &TFinDeProcessus::verifie);
}

TFinDeProcessus::~TFinDeProcessus()
{
    delete FNotificateur;
    if (FDescripteur >= 0)
        ::close(FDescripteur);
}

void TFinDeProcessus::verifie()
{
    int vCode = -1;
    if (FSignale || !estTermine(FPid, &vCode))
        return;
    FSignale = true;
    if (FNotificateur)
        FNotificateur->setEnabled(false);
    if (FMinuterie)
        FMinuterie->stop();
    Q_EMIT termine(vCode);
}

TReussite demarreProgrammeDetache(const QString &pChemin, const QString &pDossierCourant)
{
    QProcess vProcessus;
    vProcessus.setProgram(pChemin);
    vProcessus.setWorkingDirectory(pDossierCourant);
    if (vProcessus.startDetached())
        return {};
    return echec(vProcessus.errorString());
}

TReussite ouvreProgramme(const QString &pChemin)
{
    const QFileInfo vFichier(pChemin);
    if (vFichier.isFile() && vFichier.isExecutable())
        return demarreProgrammeDetache(vFichier.absoluteFilePath(), vFichier.absolutePath());
    // The desktop was once asked to open executables too, and quietly did nothing with them.
    if (ouvreAvecLeBureau(pChemin))
        return {};
    return echec(QStringLiteral("the desktop cannot open %1").arg(pChemin));
}

} // namespace plateforme
