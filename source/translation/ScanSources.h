#pragma once

#include <QString>
#include <QStringList>

// Finds the message keys the program's sources name, for the translation editor: a call written
// TranslateMessage, one character (the blank), the opening parenthesis, the quote, then the key up
// to the quote and the closing parenthesis. Pascal sources quote with ', ours with ".
namespace scanSources {

// The source files read, in the folder itself (not its sub-folders).
const QStringList &motifsDesSources();

// The keys of the calls on one line, in order; pGuillemet closes the key (with ")").
QStringList clesDeLaLigne(QStringView pLigne, QChar pGuillemet);

struct TResultatScan {
    // Each key once, in the order of the files (by name) and of their lines.
    QStringList cles;
    // Empty when every file was read; else why the scan stopped.
    QString erreur;
};

// Reads every source file of the folder. Blocking: runs on a worker.
TResultatScan scanneLeDossier(const QString &pDossier);

} // namespace scanSources
