#include "InstanceUnique.h"

#include <QDir>

#include <unistd.h>

TInstanceUnique::TInstanceUnique(const QString &pNom)
{
    QString vDossier = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString vNom = pNom;
    if (vDossier.isEmpty() || !QDir(vDossier).exists()) {
        // The temporary folder is shared by all users: the user id keeps the lock per user.
        vDossier = QDir::tempPath();
        vNom += QLatin1Char('-') + QString::number(::getuid());
    }
    FChemin = QDir(vDossier).filePath(vNom + QStringLiteral(".lock"));
    FVerrou = std::make_unique<QLockFile>(FChemin);
    // A lock never goes stale by age: only a lock whose process is gone is taken over.
    FVerrou->setStaleLockTime(0);
}

bool TInstanceUnique::acquiert()
{
    return FVerrou->tryLock(0);
}
