#pragma once

class QObject;

// Ends the event loop normally when the session or the user asks the process to stop (SIGTERM,
// SIGINT, SIGHUP), so that the main window's destroy handler still saves the settings and frees
// everything, as after "Quitter". Call once, after the application object exists.
void installeArretSurSignal(QObject *pParent);
