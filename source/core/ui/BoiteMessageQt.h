#pragma once

#include <QString>

#include <functional>

// The words on the boxes' buttons, in the hub's language of the moment.
struct TTextesBoutonsBoite {
    QString oui;
    QString non;
    QString ok;
};

// Shows the hub's messages in modal message boxes with one OK button, and its questions with Yes and
// No, over the active window. pTextes names the buttons when each box opens (the language may have
// changed since); without it, or where it gives an empty text, Qt's own words stay.
void installeBoitesMessageQt(std::function<TTextesBoutonsBoite()> pTextes = {});
