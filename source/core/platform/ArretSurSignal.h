#pragma once

class QObject;

// Ends the event loop normally when the session or the user asks the process to stop (SIGTERM,
// SIGINT, SIGHUP), so that the main window's destroy handler still saves the settings and frees
// everything, as after "Quitter". Call once, after the application object exists.
void installeArretSurSignal(QObject *pParent);

// A write beyond the process's file-size limit (RLIMIT_FSIZE) then fails with EFBIG, which the
// writer reports (a download says it failed), instead of SIGXFSZ killing the hub mid-write.
void ignoreLeDepassementDeTailleDeFichier();
