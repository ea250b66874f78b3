#pragma once

#include "Fenetre.h"
#include "LogicielATelecharger.h"
#include "Telechargement.h"

#include <QPointer>

class QProgressBar;
class TInstallations;
class QPushButton;
class TCalque;
class TImage;
class TTexte;

// The download window: its panel lies over the whole main window while an installer downloads,
// names the program and its size, shows the progress and lets the user cancel. What the user then asks for (closing the
// window, installing the program) it reports with its signals; the interface that hosts it answers them. Only the hub's
// own installer it starts itself, as the hub then ends.
class TfrmDownload : public TFenetre
{
    Q_OBJECT

public:
    // What a click on btAnnuler does, as its tag says.
    enum : int { TAG_ANNULER = 1, TAG_FERMER = 2, TAG_ANNULER_PAQUET = 3 };

    TfrmDownload();

    // The waiting state: empty bar, the button closes the window.
    void initForm() override;
    // Prepares one download of pLogiciel into pDestination.
    void InitialisationDownload(const QString &pUrlFichierATelecharger, const QString &pDestination,
                                const TLogicielATelecharger &pLogiciel);
    // Starts the transfer; the window follows it through the transfer's events. False when it
    // could not start (the window then shows the failure).
    bool DownloadFichier();

    // A size as the window shows it, in the units of the messages of pLangue ("1,5 Mo", "12 MB");
    // empty when unknown.
    static QString texteTaille(qint64 pOctets, int pLangue);

    qint64 TailleTotaleOctets() const { return FTailleTotale; }
    qint64 TailleTotaleMegaOctets() const { return TTelechargement::megaOctets(FTailleTotale); }
    bool enCoursDeTelechargement() const { return FEnCoursDeTelechargement; }
    // From the click that hands a package to the system's package service until its end: the
    // window then stays, showing that installation.
    bool installeUnPaquet() const { return FInstallationPaquet; }
    // Follows the installation of the window's package by pInstallations: its progress, what the
    // package service does, its end; the cancel button asks pInstallations to cancel it.
    void suisInstallation(TInstallations *pInstallations);
    const TLogicielATelecharger &logiciel() const { return FLogiciel; }
    TTelechargement &transfert() { return FTransfert; }

    void AnnulerTelechargementClick();
    void LancerInstallationClick();
    // The close icon, there in every state: it cancels a running transfer as btAnnuler does, and
    // closes the window otherwise.
    void imgCloseClick();

Q_SIGNALS:
    // The user closes the window (its button in its closing state).
    void fermeDemandee();
    // The user asks to install pLogiciel from the complete, verified installer at pChemin.
    void installationDemandee(const TLogicielATelecharger &pLogiciel, const QString &pChemin);

private:
    // The waiting state, every text and the bar emptied, without showing anything.
    void remetAZero();
    void IdHTTPWorkBegin(qint64 pTailleTotale, qint64 pDejaRecus);
    void IdHTTPWork(qint64 pTailleEnCours);
    void IdHTTPWorkEnd(TIssueTelechargement pIssue);
    void afficheProgression(qint64 pOctets);
    void afficheEtat(const QString &pStatut, const QString &pBouton, int pTag);
    void afficheEchec();
    void annuleLeTransfert();
    void afficheInstallationPaquet();
    void progressionPaquet(const QString &pXiocd, int pPourcent);
    void etatPaquet(const QString &pXiocd, const QString &pTexte);
    void paquetTermine(const QString &pXiocd, bool pReussi, const QString &pMessage);

    bool FEnCoursDeTelechargement = false;
    bool FTelechargementAnnule = false;
    bool FInstallationPaquet = false;
    QPointer<TInstallations> FInstallations;
    QString FUrlFichierATelecharger;
    QString FDestination;
    qint64 FTailleTotale = 0;
    qint64 FTailleEnCours = 0;
    TLogicielATelecharger FLogiciel;
    TTelechargement FTransfert;

    TCalque *FLyDownload = nullptr;
    TCalque *FLyTermine = nullptr;
    TTexte *FLbLogiciel = nullptr;
    TTexte *FLbTaille = nullptr;
    TImage *FImgClose = nullptr;
    TTexte *FLbStatus = nullptr;
    QProgressBar *FProgressBar = nullptr;
    QPushButton *FBtAnnuler = nullptr;
    QPushButton *FButton2 = nullptr;
};
