#pragma once

#include <QTemporaryDir>

// Points the folders the hub reads and writes (its data, its settings, the shared data folders
// and the Windows folder) into pDossier: a test never touches the real home.
inline void dossiersDansLeTemporaire(const QTemporaryDir &pDossier)
{
    qputenv("XDG_DATA_HOME", pDossier.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", pDossier.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_DIRS", pDossier.filePath(QStringLiteral("communs")).toUtf8());
    qputenv("ZELVO_WINDOWS_DIR", pDossier.filePath(QStringLiteral("windows")).toUtf8());
}
