/*
 * Routes every message box and Yes/No question through replaceable handlers kept in function-local
 * statics, each built on first use. installe and installeQuestion swap in a handler and return the
 * previous one. affichePuis and question call the installed handler; without one, they log the
 * text and run the continuation at once, with a question getting false.
 */
#include "BoiteMessage.h"

#include "JournalCore.h"

#include <QLoggingCategory>

#include <utility>

namespace boiteMessage {

namespace {
TAfficheur &afficheurCourant()
{
    static TAfficheur vAfficheur;
    return vAfficheur;
}

TQuestionneur &questionneurCourant()
{
    static TQuestionneur vQuestionneur;
    return vQuestionneur;
}
} // namespace

TAfficheur installe(TAfficheur pAfficheur)
{
    return std::exchange(afficheurCourant(), std::move(pAfficheur));
}

TAfficheur installe(TAfficheurSimple pAfficheur)
{
    if (!pAfficheur)
        return installe(TAfficheur());
    // Wraps the simple displayer so that pSuite is still honoured: it runs right after the text is
    // shown, since a simple displayer never waits.
    return installe([pAfficheur = std::move(pAfficheur)](TGenre pGenre, const QString &pTexte,
                                                         const std::function<void()> &pSuite) {
        pAfficheur(pGenre, pTexte);
        if (pSuite)
            pSuite();
    });
}

void affiche(TGenre pGenre, const QString &pTexte)
{
    affichePuis(pGenre, pTexte, {});
}

void affichePuis(TGenre pGenre, const QString &pTexte, std::function<void()> pSuite)
{
    if (const TAfficheur &vAfficheur = afficheurCourant()) {
        vAfficheur(pGenre, pTexte, pSuite);
        return;
    }
    qCInfo(lcCore).noquote() << pTexte;
    if (pSuite)
        pSuite();
}

TQuestionneur installeQuestion(TQuestionneur pQuestionneur)
{
    return std::exchange(questionneurCourant(), std::move(pQuestionneur));
}

void question(const QString &pTexte, std::function<void(bool pOui)> pSuite)
{
    if (const TQuestionneur &vQuestionneur = questionneurCourant()) {
        vQuestionneur(pTexte, pSuite);
        return;
    }
    qCInfo(lcCore).noquote() << pTexte << "(no)";
    if (pSuite)
        pSuite(false);
}

} // namespace boiteMessage
