#pragma once

#include "LogicielsJson.h"
#include "LogicielsXml.h"

#include <QDateTime>
#include <QString>

#include <memory>

// The catalogue and its release list loaded together, whole, off the window's thread; the
// window's thread then only exchanges them with the ones the pages read. The last catalogue and
// release list that read well are kept in a folder of the hub, so that the next start shows them
// at once, before the network answers.
struct TCatalogueCharge {
    std::unique_ptr<TLogicielsJson> catalogue = std::make_unique<TLogicielsJson>(false);
    TLogicielsXml liste;
    bool catalogueLu = false; // the catalogue file (or its copy) arrived and read well
    // When it came from a copy: the day that copy was kept.
    QDateTime dateCopie;
};

namespace chargementcatalogue {

// Fetches pNomFichier and the release list, applies the list to the catalogue, and keeps a copy
// of each one that read well in pDossierCopies. Blocking: run it on a worker.
TCatalogueCharge telecharge(const QString &pNomFichier, const QString &pDossierCopies);

// The copies kept by the last good load of pNomFichier. A copy that does not read (cut short,
// damaged) is ignored and removed.
TCatalogueCharge litCopies(const QString &pNomFichier, const QString &pDossierCopies);

// Name of the release list's copy.
inline const QString FICHIER_COPIE_LISTE = QStringLiteral("live.xml");

} // namespace chargementcatalogue
