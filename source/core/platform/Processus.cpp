#include "Processus.h"

#include "JournalCore.h"
#include "Plateforme.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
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

namespace {

QString erreurSysteme()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

TErreur nonSur(const QString &pMessage)
{
    return echec(pMessage, 0, QString::fromLatin1(MOT_PROGRAMME_NON_SUR));
}

// What may be trusted with the user's rights: owned by root or by the user, writable by no one else.
TReussite verifieDescripteur(int pDescripteur, const QString &pNom, bool pDossier)
{
    struct stat vEtat {
    };
    if (::fstat(pDescripteur, &vEtat) != 0)
        return echec(QStringLiteral("%1: %2").arg(pNom, erreurSysteme()));
    if (S_ISLNK(vEtat.st_mode))
        return nonSur(QStringLiteral("%1 is a link").arg(pNom));
    if (pDossier ? !S_ISDIR(vEtat.st_mode) : !S_ISREG(vEtat.st_mode))
        return echec(QStringLiteral("%1 is no %2")
                         .arg(pNom, pDossier ? QStringLiteral("folder") : QStringLiteral("regular file")));
    if (vEtat.st_uid != 0 && vEtat.st_uid != ::geteuid())
        return nonSur(QStringLiteral("%1 belongs to another user (%2)").arg(pNom).arg(vEtat.st_uid));
    if ((vEtat.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return nonSur(QStringLiteral("%1 can be written by other users").arg(pNom));
    return {};
}

// Closes a descriptor unless it is handed on.
class TDescripteur
{
public:
    explicit TDescripteur(int pDescripteur = -1) : FDescripteur(pDescripteur) {}
    TDescripteur(const TDescripteur &) = delete;
    TDescripteur &operator=(const TDescripteur &) = delete;
    ~TDescripteur()
    {
        if (FDescripteur >= 0)
            ::close(FDescripteur);
    }
    int valeur() const { return FDescripteur; }
    int cede() { return std::exchange(FDescripteur, -1); }
    void remplace(int pDescripteur)
    {
        if (FDescripteur >= 0)
            ::close(FDescripteur);
        FDescripteur = pDescripteur;
    }

private:
    int FDescripteur;
};

} // namespace

TProgrammeVerifie::TProgrammeVerifie(QString pChemin, int pDossier, int pFichier)
    : FChemin(std::move(pChemin)), FDossier(pDossier), FFichier(pFichier)
{
}

TProgrammeVerifie::TProgrammeVerifie(TProgrammeVerifie &&pAutre) noexcept
    : FChemin(std::move(pAutre.FChemin)), FDossier(std::exchange(pAutre.FDossier, -1)),
      FFichier(std::exchange(pAutre.FFichier, -1))
{
}

TProgrammeVerifie &TProgrammeVerifie::operator=(TProgrammeVerifie &&pAutre) noexcept
{
    std::swap(FChemin, pAutre.FChemin);
    std::swap(FDossier, pAutre.FDossier);
    std::swap(FFichier, pAutre.FFichier);
    return *this;
}

TProgrammeVerifie::~TProgrammeVerifie()
{
    for (const int vDescripteur : {FDossier, FFichier})
        if (vDescripteur >= 0)
            ::close(vDescripteur);
}

TResultat<TProgrammeVerifie> TProgrammeVerifie::ouvre(const QString &pRacine, const QString &pChemin)
{
    const QString vRacine = QDir::cleanPath(pRacine);
    const QString vChemin = QDir::cleanPath(pChemin);
    if (pRacine.isEmpty() || !QDir::isAbsolutePath(vRacine) || !vChemin.startsWith(vRacine + QLatin1Char('/')))
        return echec(QStringLiteral("%1 is not under %2").arg(pChemin, pRacine));
    // The root is taken as the system names it; below it, every name is opened in the folder
    // already checked, never followed when it is a link, and kept open: swapping a folder for a
    // link afterwards changes nothing of what is started.
    TDescripteur vDossier(::open(QFile::encodeName(vRacine).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (vDossier.valeur() < 0)
        return echec(QStringLiteral("%1: %2").arg(vRacine, erreurSysteme()));
    if (const TReussite vRacineSure = verifieDescripteur(vDossier.valeur(), vRacine, true); !vRacineSure)
        return vRacineSure.erreur();
    const QStringList vNoms = vChemin.mid(vRacine.size() + 1).split(QLatin1Char('/'));
    QString vAtteint = vRacine;
    for (qsizetype vIndex = 0; vIndex < vNoms.size(); ++vIndex) {
        const bool vDernier = vIndex == vNoms.size() - 1;
        vAtteint += QLatin1Char('/') + vNoms.at(vIndex);
        TDescripteur vSuivant(::openat(vDossier.valeur(), QFile::encodeName(vNoms.at(vIndex)).constData(),
                                       O_PATH | O_NOFOLLOW | O_CLOEXEC | (vDernier ? 0 : O_DIRECTORY)));
        if (vSuivant.valeur() < 0)
            return errno == ENOTDIR && !vDernier ? nonSur(QStringLiteral("%1 is no folder, or a link").arg(vAtteint))
                                                 : echec(QStringLiteral("%1: %2").arg(vAtteint, erreurSysteme()));
        if (const TReussite vSur = verifieDescripteur(vSuivant.valeur(), vAtteint, !vDernier); !vSur)
            return vSur.erreur();
        if (vDernier)
            return TProgrammeVerifie(vChemin, vDossier.cede(), vSuivant.cede());
        vDossier.remplace(vSuivant.cede());
    }
    return echec(QStringLiteral("%1 names no file").arg(pChemin));
}

TResultat<qint64> TProgrammeVerifie::demarre(bool pNouvelleSession) const
{
    if (FFichier < 0 || FDossier < 0)
        return echec(QStringLiteral("nothing to start"));
    // The file is started through its descriptor's name in /proc, which leads to the open file
    // itself, not to whatever bears its name now. A script's interpreter is handed that name and
    // opens it in the new process: the descriptor must then survive the start there, so the child
    // alone clears its close-on-exec flag (a dup2 onto itself does), and no other program the hub
    // starts meanwhile inherits it. fexecve would need the same, and posix_spawn cannot call it.
    const QByteArray vParDescripteur = "/proc/self/fd/" + QByteArray::number(FFichier);
    const QByteArray vNom = QFile::encodeName(FChemin);
    posix_spawn_file_actions_t vActions;
    posix_spawn_file_actions_init(&vActions);
    posix_spawn_file_actions_adddup2(&vActions, FFichier, FFichier);
    posix_spawn_file_actions_addfchdir_np(&vActions, FDossier);
    posix_spawnattr_t vAttributs;
    posix_spawnattr_init(&vAttributs);
    if (pNouvelleSession)
        posix_spawnattr_setflags(&vAttributs, POSIX_SPAWN_SETSID);
    char *vArguments[] = {const_cast<char *>(vNom.constData()), nullptr};
    pid_t vPid = -1;
    const int vResultat = posix_spawn(&vPid, vParDescripteur.constData(), &vActions, &vAttributs, vArguments, environ);
    posix_spawnattr_destroy(&vAttributs);
    posix_spawn_file_actions_destroy(&vActions);
    if (vResultat != 0)
        return echec(QString::fromLocal8Bit(std::strerror(vResultat)));
    if (pNouvelleSession) {
        // Not waited for by anyone else: its end is collected once it comes, so no dead process stays.
        auto *vFin = new TFinDeProcessus(vPid, QCoreApplication::instance());
        QObject::connect(vFin, &TFinDeProcessus::termine, vFin, &QObject::deleteLater);
    }
    return qint64(vPid);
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
    if (vFichier.isFile() && vFichier.isExecutable()) {
        const QString vChemin = vFichier.absoluteFilePath();
        QString vRacine = dossierSpecial(DossierSpecial::ProgrammesX86);
        if (!vChemin.startsWith(vRacine + QLatin1Char('/')))
            vRacine = dossierSpecial(DossierSpecial::ApplicationsPersonnelles);
        const TResultat<TProgrammeVerifie> vProgramme = TProgrammeVerifie::ouvre(vRacine, vChemin);
        if (!vProgramme) {
            qCWarning(lcCore) << "not started:" << vProgramme.message();
            return vProgramme.erreur();
        }
        const TResultat<qint64> vLance = vProgramme->demarre(true);
        if (!vLance)
            return vLance.erreur();
        return {};
    }
    // The desktop was once asked to open executables too, and quietly did nothing with them.
    if (ouvreAvecLeBureau(pChemin))
        return {};
    return echec(QStringLiteral("the desktop cannot open %1").arg(pChemin));
}

} // namespace plateforme
