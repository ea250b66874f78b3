#pragma once

#include <QString>

// Links from the feeds (a news item's, a web tool's, a store's) name pages to read, never things
// to run: only web pages (http or https, with a host) may reach the desktop's opener. A program, a
// file, a launcher or another scheme is refused.

// True when pAdresse is such a web page.
bool estCeQueLAdresseEstUnePageWeb(const QString &pAdresse);

// The same, saying in the log why an address is refused; an empty address is no address and is
// refused without a word. Asked when a link is followed.
bool accepteLienDuFlux(const QString &pAdresse);
