#pragma once

#include <QMetaType>
#include <QString>

// Software code of the hub itself in the catalogue and the release list.
inline constexpr const char *XIOCD_HUB = "ZELVOORLIMO";

// What a download and its installation need to know of a program, copied from the catalogue
// when the download starts: the catalogue may be reloaded (and its entries freed) while the
// installer downloads or runs, so nothing here points into it.
struct TLogicielATelecharger {
    QString xiocd;               // software code
    QString nom;                 // name, for the diagnostics
    QString urlDeTelechargement; // address of the installer
    QString sha256;              // expected SHA-256 of the installer in hexadecimal; empty when not given
    QString version = {};        // release being installed, as the release list gives it
    QString urlIcone = {};       // address of the program's icon picture in the catalogue; may be empty
    // Main file of a script-installed program, relative to the program-files folder (the
    // catalogue's path, backslashes allowed); its folder is where an uninstaller may lie.
    QString repertoireProgramFiles = {};

    bool estLeHub() const { return xiocd == QLatin1String(XIOCD_HUB); }
};

Q_DECLARE_METATYPE(TLogicielATelecharger)
