#include "EcritureAtomique.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString erreurSysteme(int pErreur)
{
    return QString::fromLocal8Bit(std::strerror(pErreur));
}

// The new name must survive a power cut too: the folder's entry is forced to the disk as well.
// Some file systems cannot sync a folder; the content itself is already safe then.
void synchroniseDossier(const QString &pChemin)
{
    const int vDossier =
        ::open(QFile::encodeName(QFileInfo(pChemin).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (vDossier < 0)
        return;
    (void)::fsync(vDossier);
    ::close(vDossier);
}

} // namespace

TEcritureAtomique::TEcritureAtomique(const QString &pChemin, QFileDevice::Permissions pPermissions) : FFichier(pChemin)
{
    if (pChemin.isEmpty()) {
        FErreur = QStringLiteral("no file name");
        return;
    }
    if (!FFichier.open(QIODevice::WriteOnly)) {
        FErreur = QStringLiteral("%1 cannot be written: %2").arg(pChemin, FFichier.errorString());
        return;
    }
    if (pPermissions.toInt() != 0 && !FFichier.setPermissions(pPermissions))
        echoue(FFichier.errorString());
}

TEcritureAtomique::~TEcritureAtomique()
{
    if (!FTermine && FFichier.isOpen())
        FFichier.cancelWriting();
    // QSaveFile's own destructor removes the copy.
}

void TEcritureAtomique::echoue(const QString &pRaison)
{
    if (FErreur)
        return;
    FErreur = QStringLiteral("%1 cannot be written: %2").arg(FFichier.fileName(), pRaison);
    if (FFichier.isOpen())
        FFichier.cancelWriting();
}

bool TEcritureAtomique::ecrit(const char *pOctets, qint64 pTaille)
{
    if (FErreur || FTermine)
        return false;
    // A short count without an error is a full disk too: the next write would have said so.
    qint64 vEcrits = 0;
    while (vEcrits < pTaille) {
        const qint64 vFait = FFichier.write(pOctets + vEcrits, pTaille - vEcrits);
        if (vFait <= 0) {
            echoue(FFichier.error() == QFileDevice::NoError ? QStringLiteral("the disk took only part of the data")
                                                            : FFichier.errorString());
            return false;
        }
        vEcrits += vFait;
    }
    return true;
}

bool TEcritureAtomique::ecrit(const QByteArray &pOctets)
{
    return ecrit(pOctets.constData(), pOctets.size());
}

void TEcritureAtomique::annule(const QString &pRaison)
{
    echoue(pRaison);
}

std::optional<QString> TEcritureAtomique::valide()
{
    if (FTermine)
        return FErreur;
    if (!FErreur) {
        // The bytes still in Qt's buffer reach the disk here: this is where a full disk shows.
        if (!FFichier.flush())
            echoue(FFichier.errorString());
        else if (::fsync(FFichier.handle()) != 0)
            echoue(erreurSysteme(errno));
    }
    FTermine = true;
    if (FErreur) {
        if (FFichier.isOpen())
            (void)FFichier.commit(); // cancelled: removes the copy
        return FErreur;
    }
    if (!FFichier.commit()) {
        FErreur = QStringLiteral("%1 cannot be written: %2").arg(FFichier.fileName(), FFichier.errorString());
        return FErreur;
    }
    synchroniseDossier(FFichier.fileName());
    return std::nullopt;
}

std::optional<QString> TEcritureAtomique::ecritFichier(const QString &pChemin, const QByteArray &pContenu,
                                                       QFileDevice::Permissions pPermissions)
{
    TEcritureAtomique vEcriture(pChemin, pPermissions);
    vEcriture.ecrit(pContenu);
    return vEcriture.valide();
}
