/*
 * Overwrites only the five release texts; the digest, folder, multilingual lists and every other
 * field keep their values.
 */
#include "LogicielJson.h"

void TLogicielJson::AssignForDownload(const QString &pNom, const QString &pXiocd, const QString &pDerniereVersion,
                                      const QString &pDateDeMiseAJour, const QString &pUrlDeTelechargement)
{
    fNom = pNom;
    fXiocd = pXiocd;
    fDerniereVersion = pDerniereVersion;
    fDateDeMiseAJour = pDateDeMiseAJour;
    fUrlDeTelechargement = pUrlDeTelechargement;
}
