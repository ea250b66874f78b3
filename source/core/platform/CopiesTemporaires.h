#pragma once

#include <QString>
#include <QStringList>

// The hub writes its files aside and renames them over the old ones. A hub killed between the two
// steps leaves the copy behind, often complete, sometimes holding account data: these are removed
// at the next start. Only the exact names the writers give their copies are touched.
namespace plateforme {

// A file written aside, and what its writer adds after the random part of the copy's name.
struct TCible {
    QString nom;
    QString suffixe;
};

// True when pNom is the name a killed writer leaves beside pCible: QSaveFile and QTemporaryFile
// follow the target's name with a dot and six random letters ("Zelvo.dat.VuAFNE"); an installer
// download's template adds ".part" ("setup.exe.VuAFNE.part").
bool estUneCopieTemporaire(const QString &pNom, const TCible &pCible);

// Removes from pDossier the leftover copies of pCibles; returns the names removed.
QStringList supprimeLesCopiesTemporaires(const QString &pDossier, const QList<TCible> &pCibles);

// The hub's own files: the settings and the downloaded installer in the hub's folder, the shared
// profile and the account cache in the "Zelvo" folder. Call only while holding the single-instance
// lock: the copies of a running hub are not leftovers.
QStringList nettoieLesCopiesTemporairesDuHub();

} // namespace plateforme
