#include "PaquetsDesLogiciels.h"

#include "EcritureAtomique.h"
#include "JournalCore.h"
#include "Utilitaires.h"
#include "platform/Plateforme.h"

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
constexpr int LONGUEUR_MAX = 256;

QMutex &verrou()
{
    static QMutex vVerrou;
    return vVerrou;
}

bool estUnePaire(const QString &pXiocd, const QString &pPaquet)
{
    return !pXiocd.isEmpty() && pXiocd.size() <= LONGUEUR_MAX && plateforme::estUnNomDePaquet(pPaquet);
}

// A file that cannot be read as pairs counts as empty: the next record replaces it.
QHash<QString, QString> lit()
{
    QFile vFichier(cheminDuFichier());
    if (!vFichier.open(QIODevice::ReadOnly))
        return {};
    if (vFichier.size() > TAILLE_MAX) {
        qCWarning(lcCore) << "the package list" << vFichier.fileName() << "is too large: ignored";
        return {};
    }
    const QJsonDocument vDocument = QJsonDocument::fromJson(vFichier.read(TAILLE_MAX));
    if (!vDocument.isObject()) {
        qCWarning(lcCore) << "the package list" << vFichier.fileName() << "is damaged: ignored";
        return {};
    }
    QHash<QString, QString> vPaires;
    const QJsonObject vObjet = vDocument.object();
    for (auto vIt = vObjet.begin(); vIt != vObjet.end(); ++vIt) {
        const QString vPaquet = vIt.value().toString();
        if (estUnePaire(vIt.key(), vPaquet))
            vPaires.insert(vIt.key(), vPaquet);
    }
    return vPaires;
}

std::optional<QString> ecrit(const QHash<QString, QString> &pPaires)
{
    const QString vChemin = cheminDuFichier();
    if (!QDir().mkpath(QFileInfo(vChemin).absolutePath()))
        return QStringLiteral("cannot create the folder of %1").arg(vChemin);
    QJsonObject vObjet;
    for (auto vIt = pPaires.cbegin(); vIt != pPaires.cend(); ++vIt)
        vObjet.insert(vIt.key(), vIt.value());
    return TEcritureAtomique::ecritFichier(vChemin, QJsonDocument(vObjet).toJson(QJsonDocument::Indented),
                                           QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

QString cheminDuFichier()
{
    return plateforme::dossierSpecial(plateforme::DossierSpecial::DonneesApplication) + QLatin1Char('/') +
           QLatin1String(NOM_DOSSIER_HUB) + QStringLiteral("/PaquetsDesLogiciels.json");
}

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
    if (vPaires.value(pXiocd) == pPaquet)
        return std::nullopt;
    vPaires.insert(pXiocd, pPaquet);
    return ecrit(vPaires);
}

std::optional<QString> oublie(const QString &pXiocd)
{
    const QMutexLocker vVerrou(&verrou());
    QHash<QString, QString> vPaires = lit();
    if (!vPaires.remove(pXiocd))
        return std::nullopt;
    return ecrit(vPaires);
}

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
