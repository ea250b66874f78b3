#pragma once

#include <QString>

#include <functional>

// Every message box of the hub goes through here: the logic that raises one stays free of
// widgets, and tests read the texts instead of facing a modal window. The program installs the
// windowed boxes at start; until then (and in tests that install nothing) a message only goes to
// the diagnostics.
namespace boiteMessage {

enum class TGenre { Information, Avertissement, Erreur };

// Shows a box; pSuite (possibly empty) runs once the user has closed it.
using TAfficheur = std::function<void(TGenre pGenre, const QString &pTexte, const std::function<void()> &pSuite)>;
// A displayer that shows and returns at once (tests recording the texts).
using TAfficheurSimple = std::function<void(TGenre pGenre, const QString &pTexte)>;

// Returns the one it replaces, so a test can put it back.
TAfficheur installe(TAfficheur pAfficheur);
TAfficheur installe(TAfficheurSimple pAfficheur);
// Never waits: a box shown in windows is modal but has no event loop of its own.
void affiche(TGenre pGenre, const QString &pTexte);
// Shows the box, then runs pSuite once it is closed (at once when no box is shown). For steps
// the user must read the message before, such as the program ending.
void affichePuis(TGenre pGenre, const QString &pTexte, std::function<void()> pSuite);

// A Yes/No question: pSuite gets true for Yes once the user has answered.
using TQuestionneur = std::function<void(const QString &pTexte, const std::function<void(bool pOui)> &pSuite)>;
TQuestionneur installeQuestion(TQuestionneur pQuestionneur);
// Never waits. Without a questioner installed the answer is No: nothing the user did not accept
// is done.
void question(const QString &pTexte, std::function<void(bool pOui)> pSuite);

} // namespace boiteMessage
