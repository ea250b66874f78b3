#pragma once

#include <QByteArray>
#include <QString>

// A catalogue file of pNombre programs with every key filled: three languages, three pictures with
// captions, six advantage lines, tutorials for one program in four. About 2 KB per program.
QByteArray genereCatalogue(int pNombre);

// The release list "live.xml" naming a newer release of each of those pNombre programs, and the
// hub's own.
QByteArray genereListe(int pNombre);

// A distribution server's folder: the demo data of pSource with its catalogue files and release
// list replaced by generated ones of pNombre programs. False when it could not be written.
bool ecritDonneesDistribution(const QString &pDossier, const QString &pSource, int pNombre);
