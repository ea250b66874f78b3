#include "ChargementCatalogue.h"

#include "EcritureAtomique.h"
#include "LogCatalogue.h"
#include "SignatureListe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Copies are written whole or not at all: a hub killed while writing leaves the previous one.
void gardeCopie(const QString &pDossier, const QString &pNom, const QByteArray &pTexte)
{
    if (pDossier.isEmpty() || pTexte.isEmpty() || !QDir().mkpath(pDossier))
        return;
    if (const std::optional<QString> vErreur = TEcritureAtomique::ecritFichier(QDir(pDossier).filePath(pNom), pTexte))
        qCWarning(lcCatalogue) << "copy of" << pNom << "not kept:" << *vErreur;
}

QByteArray litCopie(const QString &pChemin)
{
    QFile vFichier(pChemin);
    if (!vFichier.open(QIODevice::ReadOnly))
        return {};
    return vFichier.readAll();
}

bool nomSur(const QString &pNom)
{
    // The file name comes from the program itself, but it names a file in the hub's folder.
    return !pNom.isEmpty() && !pNom.contains(QLatin1Char('/')) && pNom != QLatin1String("..") &&
           pNom != QLatin1String(".");
}

} // namespace

namespace chargementcatalogue {

TCatalogueCharge telecharge(const QString &pNomFichier, const QString &pDossierCopies)
{
    TCatalogueCharge vCharge;
    vCharge.catalogueLu = vCharge.catalogue->loadAndParse(true, pNomFichier);
    if (!vCharge.liste.loadAndParse(*vCharge.catalogue, true))
        qCWarning(lcCatalogue) << vCharge.liste.erreur();
    if (vCharge.catalogueLu && nomSur(pNomFichier))
        gardeCopie(pDossierCopies, pNomFichier, vCharge.catalogue->texteRecu());
    if (vCharge.liste.erreur().isEmpty()) {
        // The signature first: a copy of the list is never kept without the one that vouches for it.
        if (!vCharge.liste.signatureRecue().isEmpty())
            gardeCopie(pDossierCopies, signatureliste::NOM_FICHIER_SIGNATURE, vCharge.liste.signatureRecue());
        gardeCopie(pDossierCopies, FICHIER_COPIE_LISTE, vCharge.liste.texteRecu());
    }
    // The texts have served: held for the whole run they would double the catalogue's memory.
    vCharge.catalogue->oublieTexteRecu();
    vCharge.liste.oublieTextesRecus();
    vCharge.catalogue->releveVersionsInstallees();
    return vCharge;
}

TCatalogueCharge litCopies(const QString &pNomFichier, const QString &pDossierCopies)
{
    TCatalogueCharge vCharge;
    if (pDossierCopies.isEmpty() || !nomSur(pNomFichier))
        return vCharge;
    const QDir vDossier(pDossierCopies);
    const QByteArray vJson = litCopie(vDossier.filePath(pNomFichier));
    if (vJson.isEmpty())
        return vCharge;
    vCharge.catalogueLu = vCharge.catalogue->chargeDepuisJson(vJson);
    vCharge.dateCopie = QFileInfo(vDossier.filePath(pNomFichier)).lastModified();
    if (!vCharge.catalogueLu) {
        qCWarning(lcCatalogue) << "the kept copy of" << pNomFichier << "does not read; ignored";
        QFile::remove(vDossier.filePath(pNomFichier));
        return vCharge;
    }
    const QByteArray vXml = litCopie(vDossier.filePath(FICHIER_COPIE_LISTE));
    const QByteArray vSignature = litCopie(vDossier.filePath(signatureliste::NOM_FICHIER_SIGNATURE));
    if (!vXml.isEmpty() && !vCharge.liste.chargeDepuisXml(*vCharge.catalogue, vXml, vSignature)) {
        qCWarning(lcCatalogue) << "the kept copy of the release list is ignored:" << vCharge.liste.erreur();
        // A copy refused on its signature stays: at start a fresh load may be replacing it at this
        // very moment (and raising the counter past it), and the next good load overwrites it.
        if (!vCharge.liste.signatureRefusee())
            QFile::remove(vDossier.filePath(FICHIER_COPIE_LISTE));
    }
    vCharge.catalogue->oublieTexteRecu();
    vCharge.liste.oublieTextesRecus();
    vCharge.catalogue->releveVersionsInstallees();
    return vCharge;
}

} // namespace chargementcatalogue
