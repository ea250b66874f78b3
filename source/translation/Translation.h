#pragma once

#include "TranslationDonnees.h"

class QObject;

// The translation engine: the tables of TTranslationDonnees, plus the walks that collect the
// texts of the program's windows and put the translated ones back.
//
// A window's controls are the objects it owns, recursively and in creation order (as Qt keeps
// it: raising a widget moves it after its siblings), keyed "window.control.Text" by their object
// names. A control bears a text when it has a writable string property "text" (labels, buttons,
// check boxes, line edits, actions of menus) or is a page of a tab widget (its tab's text);
// layouts, frames, pictures, grids, list and combo boxes bear none, nor do password edits and the
// parts Qt builds inside its widgets.
class TTranslation : public TTranslationDonnees
{
public:
    // The name of the window left out of collection and translation: the translation editor.
    static const QString FORME_EDITEUR;

    // Collects the texts of every window of the program that is not left out.
    void GetTextesDesFiches();
    void GetTextesDesComponents(QObject *pMycontrol, const QString &pFormName);
    // Sets the language and gives every control of every window not left out its text.
    void TranslateControls(int pPlang);
    void SetTextesDesComponents(QObject *pMycontrol, const QString &pFormName);
    void TranslateLesControls(int pLang);

    // What the main window does at each show: empty the lists, read the tables of the folder,
    // leave the editor out, collect the windows' texts and merge them with the control table.
    void rechargeLesTables(const QString &pDossier);

private:
    // SetTextesDesComponents with the control rows indexed once for all the windows.
    void appliqueLesTextes(QObject *pMycontrol, const QString &pFormName, const TIndexControls &pIndex);
};
