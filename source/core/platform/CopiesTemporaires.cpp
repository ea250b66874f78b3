#include "CopiesTemporaires.h"

#include "JournalCore.h"
#include "Plateforme.h"
#include "Utilitaires.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

namespace plateforme {

namespace {

// The random part of Qt's temporary names: six letters.
bool estUnSuffixeAleatoire(QStringView pSuffixe)
{
    if (pSuffixe.size() != 6)
        return false;
    for (const QChar vCaractere : pSuffixe) {
        const char16_t vCode = vCaractere.unicode();
        if (!((vCode >= u'A' && vCode <= u'Z') || (vCode >= u'a' && vCode <= u'z')))
            return false;
    }
    return true;
}

} // namespace

bool estUneCopieTemporaire(const QString &pNom, const TCible &pCible)
{
    const QString vDebut = pCible.nom + QLatin1Char('.');
    if (pCible.nom.isEmpty() || !pNom.startsWith(vDebut) || !pNom.endsWith(pCible.suffixe))
        return false;
    return estUnSuffixeAleatoire(
        QStringView(pNom).mid(vDebut.size(), pNom.size() - vDebut.size() - pCible.suffixe.size()));
}

QStringList supprimeLesCopiesTemporaires(const QString &pDossier, const QList<TCible> &pCibles)
{
    QStringList vSupprimes;
    if (pDossier.isEmpty())
        return vSupprimes;
    const QDir vDossier(pDossier);
    // Plain files only: a link or a folder of that name is none of the writers' doing.
    const QStringList vNoms = vDossier.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &vNom : vNoms) {
        const bool vCopie = std::any_of(pCibles.cbegin(), pCibles.cend(),
                                        [&vNom](const TCible &pCible) { return estUneCopieTemporaire(vNom, pCible); });
        if (!vCopie)
            continue;
        if (QFile::remove(vDossier.filePath(vNom)))
            vSupprimes.append(vNom);
        else
            qCWarning(lcCore) << "leftover temporary copy cannot be removed:" << vDossier.filePath(vNom);
    }
    return vSupprimes;
}

QStringList nettoieLesCopiesTemporairesDuHub()
{
    const QString vDonnees = dossierSpecial(DossierSpecial::DonneesApplication);
    if (vDonnees.isEmpty())
        return {};
    // The writers: the settings store (QSaveFile), the installer download of earlier releases
    // (QTemporaryFile with ".part"; interrupted downloads are now the download library's to clean),
    // the release list's publication counter, the profile's INI writer and the account cache
    // (QSaveFile).
    QStringList vSupprimes = supprimeLesCopiesTemporaires(vDonnees + QLatin1Char('/') + QLatin1String(NOM_DOSSIER_HUB),
                                                          {{QStringLiteral("params.dat"), {}},
                                                           {QStringLiteral("setup.exe"), QStringLiteral(".part")},
                                                           {QStringLiteral("live.xml.compteur"), {}}});
    vSupprimes += supprimeLesCopiesTemporaires(
        vDonnees + QStringLiteral("/Zelvo"),
        {{QStringLiteral("Zelvo.dat"), {}}, {QStringLiteral("ZelvoClientUnicode.json"), {}}});
    if (!vSupprimes.isEmpty())
        qCInfo(lcCore) << "leftover temporary copies removed:" << vSupprimes;
    return vSupprimes;
}

} // namespace plateforme
