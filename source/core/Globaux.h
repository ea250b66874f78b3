#pragma once

#include <QStringList>

class TLoginUser;
class TParametres;
class TLogicielsJson;
class TLogicielsXml;
class TPushNewsJson;
class TInterface;
class TNotificationsZelvo;
class TTranslation;

// The program-wide objects. The main window creates them in this order when it is created and
// frees them in its own order when it is destroyed; everyone else only reads these pointers,
// which stay null until their object exists.
struct TGlobaux {
    bool connexionInternet = false; // asked once at start-up, passed to every feed load
    TLoginUser *loginUser = nullptr;
    TParametres *parametres = nullptr;
    TLogicielsJson *logicielsJson = nullptr;
    TLogicielsXml *logicielsXml = nullptr;
    TLogicielsJson *logicielsJsonSnapshot = nullptr;
    TPushNewsJson *pushNewsJson = nullptr;
    TInterface *interface = nullptr;
    QStringList *listeImagesCache = nullptr; // names of the images cached since the last refresh
    TNotificationsZelvo *notifications = nullptr;
    TTranslation *translation = nullptr;
};

TGlobaux &globaux();
