/*
 * Keeps two JSON objects in the hub folder: program-to-package pairs, and pending packages keyed
 * by the same program code. Each file is read whole and rewritten whole. Every public call holds
 * the one process-wide mutex across its read-modify-write, and the private read and write helpers
 * are called only under it, so two threads never interleave their records. Entries that fail the
 * code, package or version checks are skipped on reading, so a rewrite drops them.
 * regleLesEnAttente links the two files: it asks the database outside the lock, then rewrites the
 * pairs before the pending file.
 */
#include "PaquetsDesLogiciels.h"

#include "EcritureAtomique.h"
#include "JournalCore.h"
#include "Utilitaires.h"
#include "platform/Plateforme.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

namespace paquetsDesLogiciels {

namespace {

// Far more than the pairs of every program of a catalogue: anything larger is not ours.
constexpr qint64 TAILLE_MAX = 1024 * 1024;
// Upper bound, in characters, on a program code and on a recorded version.
constexpr int LONGUEUR_MAX = 256;

// A function-local static, built on first use and shared by every thread and by both files.
QMutex &verrou()
{
    static QMutex vVerrou;
    return vVerrou;
}

// A pair needs a code of 1 to 256 characters; whether the package name is acceptable is left to
// the platform.
bool estUnePaire(const QString &pXiocd, const QString &pPaquet)
{
    return !pXiocd.isEmpty() && pXiocd.size() <= LONGUEUR_MAX && plateforme::estUnNomDePaquet(pPaquet);
}

// A file that cannot be read as an object counts as empty: the next record replaces it.
QJsonObject litObjet(const QString &pChemin)
{
    QFile vFichier(pChemin);
    if (!vFichier.open(QIODevice::ReadOnly))
        return {};
    // The size is checked before reading, and read(TAILLE_MAX) caps the bytes even if the file
    // grows after the check.
    if (vFichier.size() > TAILLE_MAX) {
        qCWarning(lcCore) << "the package list" << vFichier.fileName() << "is too large: ignored";
        return {};
    }
    const QJsonDocument vDocument = QJsonDocument::fromJson(vFichier.read(TAILLE_MAX));
    if (!vDocument.isObject()) {
        qCWarning(lcCore) << "the package list" << vFichier.fileName() << "is damaged: ignored";
        return {};
    }
    return vDocument.object();
}

// No value on success, the reason otherwise; the file is readable and writable by its owner only.
std::optional<QString> ecritObjet(const QString &pChemin, const QJsonObject &pObjet)
{
    if (!QDir().mkpath(QFileInfo(pChemin).absolutePath()))
        return QStringLiteral("cannot create the folder of %1").arg(pChemin);
    return TEcritureAtomique::ecritFichier(pChemin, QJsonDocument(pObjet).toJson(QJsonDocument::Indented),
                                           QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Values that are not strings read as empty through toString and, like any other entry failing
// estUnePaire, are left out without a warning.
QHash<QString, QString> lit()
{
    QHash<QString, QString> vPaires;
    const QJsonObject vObjet = litObjet(cheminDuFichier());
    for (auto vIt = vObjet.begin(); vIt != vObjet.end(); ++vIt) {
        const QString vPaquet = vIt.value().toString();
        if (estUnePaire(vIt.key(), vPaquet))
            vPaires.insert(vIt.key(), vPaquet);
    }
    return vPaires;
}

std::optional<QString> ecrit(const QHash<QString, QString> &pPaires)
{
    QJsonObject vObjet;
    for (auto vIt = pPaires.cbegin(); vIt != pPaires.cend(); ++vIt)
        vObjet.insert(vIt.key(), vIt.value());
    return ecritObjet(cheminDuFichier(), vObjet);
}

// All three members count, so a pending entry rewritten by any hub, even with the same package and
// version, no longer matches a snapshot taken before.
bool operator==(const TPaquetEnAttente &pA, const TPaquetEnAttente &pB)
{
    return pA.paquet == pB.paquet && pA.version == pB.version && pA.processus == pB.processus;
}

QHash<QString, TPaquetEnAttente> litEnAttente()
{
    QHash<QString, TPaquetEnAttente> vEnAttente;
    const QJsonObject vObjet = litObjet(cheminDesEnAttente());
    for (auto vIt = vObjet.begin(); vIt != vObjet.end(); ++vIt) {
        const QJsonObject vEntree = vIt.value().toObject();
        // Missing members read as an empty string or 0; an empty version then rejects the entry.
        TPaquetEnAttente vPaquet{vEntree.value(QLatin1String("paquet")).toString(),
                                 vEntree.value(QLatin1String("version")).toString(),
                                 vEntree.value(QLatin1String("processus")).toInteger()};
        if (estUnePaire(vIt.key(), vPaquet.paquet) && !vPaquet.version.isEmpty() &&
            vPaquet.version.size() <= LONGUEUR_MAX)
            vEnAttente.insert(vIt.key(), vPaquet);
    }
    return vEnAttente;
}

std::optional<QString> ecritEnAttente(const QHash<QString, TPaquetEnAttente> &pEnAttente)
{
    // Nothing pending, no file: the hub's folder keeps only what still means something.
    if (pEnAttente.isEmpty()) {
        QFile vFichier(cheminDesEnAttente());
        // A file that is already absent counts as done.
        if (!vFichier.exists() || vFichier.remove())
            return std::nullopt;
        return QStringLiteral("cannot remove %1: %2").arg(vFichier.fileName(), vFichier.errorString());
    }
    QJsonObject vObjet;
    for (auto vIt = pEnAttente.cbegin(); vIt != pEnAttente.cend(); ++vIt)
        vObjet.insert(vIt.key(), QJsonObject{{QLatin1String("paquet"), vIt->paquet},
                                             {QLatin1String("version"), vIt->version},
                                             {QLatin1String("processus"), vIt->processus}});
    return ecritObjet(cheminDesEnAttente(), vObjet);
}

} // namespace

QString cheminDuFichier()
{
    return plateforme::dossierSpecial(plateforme::DossierSpecial::DonneesApplication) + QLatin1Char('/') +
           QLatin1String(NOM_DOSSIER_HUB) + QStringLiteral("/PaquetsDesLogiciels.json");
}

// Reads the whole file on each call; use tous() once when many codes are wanted.
QString paquetDe(const QString &pXiocd)
{
    return tous().value(pXiocd);
}

QHash<QString, QString> tous()
{
    const QMutexLocker vVerrou(&verrou());
    return lit();
}

std::optional<QString> enregistre(const QString &pXiocd, const QString &pPaquet)
{
    if (!estUnePaire(pXiocd, pPaquet))
        return QStringLiteral("not a package name: %1").arg(pPaquet);
    const QMutexLocker vVerrou(&verrou());
    QHash<QString, QString> vPaires = lit();
    // The same package already recorded: nothing is written and the file is left as it is.
    if (vPaires.value(pXiocd) == pPaquet)
        return std::nullopt;
    vPaires.insert(pXiocd, pPaquet);
    return ecrit(vPaires);
}

std::optional<QString> oublie(const QString &pXiocd)
{
    const QMutexLocker vVerrou(&verrou());
    QHash<QString, QString> vPaires = lit();
    // remove returns how many entries went; zero means nothing was recorded, so no write.
    if (!vPaires.remove(pXiocd))
        return std::nullopt;
    return ecrit(vPaires);
}

QString cheminDesEnAttente()
{
    return QFileInfo(cheminDuFichier()).absolutePath() + QStringLiteral("/PaquetsEnAttente.json");
}

QHash<QString, TPaquetEnAttente> enAttente()
{
    const QMutexLocker vVerrou(&verrou());
    return litEnAttente();
}

std::optional<QString> metEnAttente(const QString &pXiocd, const QString &pPaquet, const QString &pVersion)
{
    if (!estUnePaire(pXiocd, pPaquet) || pVersion.isEmpty() || pVersion.size() > LONGUEUR_MAX)
        return QStringLiteral("not a package: %1 %2").arg(pPaquet, pVersion);
    const QMutexLocker vVerrou(&verrou());
    QHash<QString, TPaquetEnAttente> vEnAttente = litEnAttente();
    // Stamped with this hub's process id, so this hub's regleLesEnAttente leaves the entry to its
    // own transaction.
    vEnAttente.insert(pXiocd, {pPaquet, pVersion, QCoreApplication::applicationPid()});
    return ecritEnAttente(vEnAttente);
}

std::optional<QString> oublieEnAttente(const QString &pXiocd)
{
    const QMutexLocker vVerrou(&verrou());
    QHash<QString, TPaquetEnAttente> vEnAttente = litEnAttente();
    if (!vEnAttente.remove(pXiocd))
        return std::nullopt;
    return ecritEnAttente(vEnAttente);
}

void regleLesEnAttente()
{
    const qint64 vCeHub = QCoreApplication::applicationPid();
    QHash<QString, TPaquetEnAttente> vARegler = enAttente();
    // Keeps only what other processes wrote, judged by the stored process id alone.
    vARegler.removeIf([vCeHub](const std::pair<const QString &, TPaquetEnAttente &> &pEntree) {
        return pEntree.second.processus == vCeHub;
    });
    if (vARegler.isEmpty())
        return;
    // The database is asked without the lock: the window's thread reads the pairs meanwhile.
    QHash<QString, bool> vInstalles;
    // Filled before the lock is taken: versionPaquetInstalle may be slow, and tous() or paquetDe()
    // would otherwise wait on it.
    for (auto vIt = vARegler.cbegin(); vIt != vARegler.cend(); ++vIt)
        vInstalles.insert(vIt.key(), plateforme::versionPaquetInstalle(vIt->paquet) == vIt->version);

    const QMutexLocker vVerrou(&verrou());
    QHash<QString, QString> vPaires = lit();
    QHash<QString, TPaquetEnAttente> vEnAttente = litEnAttente();
    bool vPairesChangees = false;
    for (auto vIt = vARegler.cbegin(); vIt != vARegler.cend(); ++vIt) {
        // Replaced meanwhile by an installation of this hub: that one settles it.
        if (!(vEnAttente.value(vIt.key()) == *vIt))
            continue;
        qCInfo(lcCore) << "the package" << vIt->paquet << vIt->version << "left pending for" << vIt.key()
                       << (vInstalles.value(vIt.key()) ? "is installed: kept as the program's" : "is not installed");
        // Installed at the sent version and not yet the recorded package: the pair is replaced.
        // Not installed: the pair is untouched, and only the pending entry goes.
        if (vInstalles.value(vIt.key()) && vPaires.value(vIt.key()) != vIt->paquet) {
            vPaires.insert(vIt.key(), vIt->paquet);
            vPairesChangees = true;
        }
        vEnAttente.remove(vIt.key());
    }
    // The pairs first: stopped in between, the pending package is only settled again.
    if (vPairesChangees) {
        // On failure the pending file stays as it was, so the next run settles the same entries
        // again.
        if (const auto vErreur = ecrit(vPaires)) {
            qCWarning(lcCore) << "the settled packages are not kept:" << *vErreur;
            return;
        }
    }
    if (const auto vErreur = ecritEnAttente(vEnAttente))
        qCWarning(lcCore) << "the pending packages are not updated:" << *vErreur;
}

// Example: "2:1.4.3-1ubuntu2" loses everything up to the first ':' to give "1.4.3-1ubuntu2", then
// everything from the last '-' to give "1.4.3". A '-' at position 0 is kept.
QString versionAmont(const QString &pVersionPaquet)
{
    QString vVersion = pVersionPaquet.trimmed();
    if (const qsizetype vEpoque = vVersion.indexOf(QLatin1Char(':')); vEpoque >= 0)
        vVersion = vVersion.mid(vEpoque + 1);
    if (const qsizetype vRevision = vVersion.lastIndexOf(QLatin1Char('-')); vRevision > 0)
        vVersion.truncate(vRevision);
    return vVersion;
}

} // namespace paquetsDesLogiciels
