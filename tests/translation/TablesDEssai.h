#pragma once

#include "Translation.h"
#include "Utilitaires.h"

#include <QFile>
#include <QStringList>

// What the tests of a save share: a copy of the shipped tables to write into, and the files'
// bytes to compare with.
namespace tablesDEssai {

inline QByteArray contenu(const QString &pChemin)
{
    QFile vFichier(pChemin);
    return vFichier.open(QIODevice::ReadOnly) ? vFichier.readAll() : QByteArray();
}

// Copies the tables beside the program into pDossier (ending with "/"), writable: a save goes
// there, never beside the program. False when one is missing.
inline bool copieLesTablesLivrees(const QString &pDossier)
{
    const QString vLivrees = getRepertoireApplication() + QStringLiteral("res/traductions/");
    for (const QString &vNom : {TTranslation::FICHIER_MESSAGES, TTranslation::FICHIER_CONTROLS}) {
        if (!QFile::copy(vLivrees + vNom, pDossier + vNom))
            return false;
        QFile::setPermissions(pDossier + vNom, QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

// The windows the sign-in controller makes only when it needs them.
inline const QStringList FENETRES_DE_CONNEXION = {
    "frmLoginUser",         "frmLoginUserConnexion", "frmMotDePasseOublie",       "frmInscriptionEtape1",
    "frmInscriptionEtape2", "frmInscriptionEtape3",  "frmInscriptionEtapeFinale", "frmSaisieSiren",
    "frmChoixDesDonnees"};

} // namespace tablesDEssai
