#pragma once

#include "Fenetre.h"

#include <vector>

class QComboBox;
class QPushButton;
class TCaseACocher;
class TCalque;
class TRectangle;
class TTexte;

// One entry of the language list: a language number and the name shown.
struct TObjetLangue {
    int fLangue;
    QString fLibelle;
};

// The settings page: language, start with the session, what closing does, news at start, and
// the hub's own new release when there is one. Its panel lies over the whole main window. What
// reaches beyond the page (translating the windows, redrawing the views, downloading the update,
// closing) it asks for with its signals; the interface that hosts it answers them.
class TfrmSettings : public TFenetre
{
    Q_OBJECT

public:
    TfrmSettings();

    // The languages offered to a user of the country at pPositionPays: every language the hub has
    // complete tables for, so that one left can always be chosen again; first the country's own
    // when it has tables (Spanish for Spain, French for France, German, Italian, Dutch for their
    // countries), then English, then the others.
    static std::vector<TObjetLangue> languesProposees(int pPositionPays);

    // Fills the page from the settings and the autostart entry (read off the window's thread:
    // the two boxes wait for it, disabled).
    void initForm() override;
    // Any option changed: the settings may be saved.
    void modificationDesOptions();
    // Saves: language applied at once, settings written, views redrawn; the autostart entry is
    // written or removed only when one of its two boxes changed.
    void enregistrerLesParametresClick();
    void InstallerLaMiseAJourClick();
    void closeClick();
    // The hidden "Quitter" button: saves the settings and ends the hub.
    void btCloseClick();

    // The update zone, shown when a new release of the hub exists.
    void afficheZoneMaj(bool pVisible);
    TCalque *lyZoneMaj() const { return FLyZoneMaj; }
    // The autostart task is running (the page waits for its result, its options disabled).
    bool tacheEnCours() const { return FTacheEnCours; }

Q_SIGNALS:
    // The user leaves the page (its close picture; Escape goes through the main window).
    void fermeDemandee();
    // The saved language differs from the one shown: every text must follow it.
    void langueChangee(int pLangue);
    // The settings were saved: the views are redrawn.
    void parametresEnregistres();
    // The user asks for the hub's new release.
    void miseAJourDemandee();

private:
    void construitCarte(QWidget *pCarte);
    void remplitLesLangues();
    void termineTache(int pCode, bool pAuLancement, bool pMini);
    void activeLesOptions(bool pActives);

    bool fOldLancementAnDemarrage = false;
    bool fOldMini = false;
    int fOldLangue = 0;
    bool FTacheEnCours = false;
    int FLectureEntree = 0;

    TRectangle *FCarte = nullptr;
    TCalque *FLyZoneMaj = nullptr;
    TCalque *FLySettings = nullptr;
    TCaseACocher *FCbAuLancement = nullptr;
    TCaseACocher *FCbMini = nullptr;
    QComboBox *FCbPays = nullptr;
    TCaseACocher *FCbAfficherNews = nullptr;
    QPushButton *FBtEnregistrer = nullptr;
    QPushButton *FBtInstallerLaMiseAJour = nullptr;
    TTexte *FLbErreurTache = nullptr;
};
