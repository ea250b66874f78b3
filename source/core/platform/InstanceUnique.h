#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// One running hub per user session: a lock file in the user's runtime folder stands for the
// named mutex. It is held until the process ends; the lock of a crashed run is taken over.
class TInstanceUnique
{
public:
    explicit TInstanceUnique(const QString &pNom);

    // True when this process now holds the lock; false when another live process holds it.
    bool acquiert();

    QString cheminVerrou() const { return FChemin; }

private:
    QString FChemin;
    std::unique_ptr<QLockFile> FVerrou;
};
