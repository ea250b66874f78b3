// Names of the cached pictures, made from addresses of the catalogue feed.
// Property: the cache path of any address, and any name handed to the cache, stays inside the
// hub folder; the name of an address is a plain file name.
#include "OutilsFuzz.h"
#include "Utilitaires.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString dossierHub()
{
    static const QString vDossier = QDir::cleanPath(QFileInfo(getCheminImageCache(QStringLiteral("x"))).absolutePath());
    return vDossier;
}

// Resolves the path part by part, as the system does (the folder holds no links): it must end
// below the folder.
bool estDedans(const QString &pChemin)
{
    QStringList vPile;
    for (const QString &vPartie : pChemin.split(QLatin1Char('/'))) {
        if (vPartie == QLatin1String("..")) {
            if (!vPile.isEmpty())
                vPile.removeLast();
        } else if (!vPartie.isEmpty() && vPartie != QLatin1String(".")) {
            vPile.append(vPartie);
        }
    }
    const QStringList vDossier = dossierHub().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return vPile.size() > vDossier.size() && vPile.mid(0, vDossier.size()) == vDossier;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    outilsfuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pDonnees, std::size_t pTaille)
{
    EXIGE(!dossierHub().isEmpty());
    const QString vTexte = QString::fromUtf8(outilsfuzz::octets(pDonnees, pTaille));

    const QString vNom = getNomFichierCacheImage(vTexte);
    EXIGE(!vNom.isEmpty());
    EXIGE(!vNom.contains(QLatin1Char('/')) && !vNom.contains(QLatin1Char('\\')) && !vNom.contains(QChar(0)));
    EXIGE(vNom != QLatin1String(".") && vNom != QLatin1String(".."));
    const QString vChemin = getCheminImageCache(vNom);
    EXIGE(!vChemin.isEmpty() && estDedans(vChemin));
    EXIGE(QFileInfo(vChemin).fileName() == vNom);

    // A name that does not come from getNomFichierCacheImage: refused, or inside the folder.
    const QString vAutre = getCheminImageCache(vTexte);
    if (!vAutre.isEmpty()) {
        EXIGE(estDedans(vAutre));
        EXIGE(!vAutre.contains(QChar(0)));
    }
    return 0;
}
