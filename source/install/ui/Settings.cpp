/*
 * Builds the settings card and keeps it in step with the stored settings and with the autostart
 * entry. The constructor lays the card out once. initForm then loads the options from the global
 * settings and reads the autostart state on a background worker; editing an option only enables
 * the save button. Saving writes the settings, tells the hosting interface through its signals,
 * and runs the elevated autostart task in the background only when the autostart or minimise
 * choice differs from the last known state. termineTache settles that result. The fOld fields hold
 * that last known state, and FTacheEnCours blocks edits and saves while the task runs.
 */
#include "Settings.h"

#include "BoiteMessage.h"
#include "CaseACocher.h"
#include "Controles.h"
#include "DemarrageAutomatique.h"
#include "Design.h"
#include "Disposition.h"
#include "Globaux.h"
#include "Langues.h"
#include "MessagesCatalogue.h"
#include "Parametres.h"
#include "PaysDuCompte.h"
#include "PositionPays.h"
#include "RunElevatedSupport.h"
#include "TachesDeFond.h"
#include "Utilitaires.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLoggingCategory>
#include <QPushButton>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcInstall)

using namespace disposition;

namespace {

// Only the card's width is fixed; the height passed with it is zero.
constexpr int LARGEUR_CARTE = 1257;

QPushButton *bouton(QWidget *pParent, const QString &pNom, const QString &pTexte)
{
    // Every action button of the page shares this look: font size 16, size 320 by 44, sized by its
    // text.
    return boutonPrincipal(pParent, pNom, pTexte, 16, QSize(320, 44), TTailleBouton::SelonTexte);
}

} // namespace

TfrmSettings::TfrmSettings() : TFenetre(QStringLiteral("frmSettings"), QStringLiteral("lyFondSettings"))
{
    // The backdrop takes the clicks: nothing behind the page can be used while it is open. The card
    // is as high as what it shows: the title, the update zone when visible, the options.
    FCarte = carteModale({.fond = QStringLiteral("Rectangle5"),
                          .carte = QStringLiteral("lyCardSettings"),
                          .taille = QSize(LARGEUR_CARTE, 0)})
                 .carte;
    // The content goes into the card widget returned by carteModale, not into the backdrop.
    construitCarte(FCarte);
    // Escape is the main window's: it closes whichever panel is in front through its own close.
}

void TfrmSettings::construitCarte(QWidget *pCarte)
{
    auto *lbTitre =
        nouveauTexte(pCarte, QStringLiteral("lbTitre"), QStringLiteral("Paramètres"), 32, false, design::BLEU_ZELVO);
    auto *btClose = new QPushButton(QStringLiteral("Quitter"), pCarte);
    btClose->setObjectName(QStringLiteral("btClose"));
    // Never shown here, but still wired: its clicked signal reaches btCloseClick, for instance
    // through QAbstractButton::click().
    btClose->hide();
    connect(btClose, &QPushButton::clicked, this, &TfrmSettings::btCloseClick);
    auto *imgClose = nouvelleImage(pCarte, QStringLiteral("imgClose"), QStringLiteral("fermerbleu"), 30, 30);
    imgClose->setCursor(Qt::PointingHandCursor);
    connect(clics(imgClose), &TSurveillantClic::clicked, this, &TfrmSettings::closeClick);
    // The name is read from lb_fermer through a lambda, so it is fetched when needed rather than
    // fixed at construction.
    nommeControle(imgClose, [] { return lb_fermer; });

    FLyZoneMaj = nouveauCalque(pCarte, QStringLiteral("lyZoneMaj"));
    auto *vFondMaj = new TRectangle(FLyZoneMaj);
    vFondMaj->setObjectName(QStringLiteral("rectZoneMaj"));
    vFondMaj->setRemplissage(design::GRIS_MENU);
    // Only the left edge gets the 4-pixel green border that marks the update zone.
    vFondMaj->setContour(design::VERT_MAJ, 4, Qt::LeftEdge);
    nouvelleGrille(FLyZoneMaj)->addWidget(vFondMaj, 0, 0);
    auto *lbMaj = nouveauTexte(vFondMaj, QStringLiteral("lbMaj"),
                               QStringLiteral("Une mise a jour d'ZELVO Digital Tools Hub est disponible au "
                                              "téléchargement. Cliquez sur le bouton ci-dessous pour l'installer."),
                               16, false, design::GRIS_FONCE);
    lbMaj->setWordWrap(true);
    FBtInstallerLaMiseAJour = bouton(vFondMaj, QStringLiteral("btInstallerLaMiseAJour"),
                                     QStringLiteral("Télécharger et installer la mise à jour"));
    connect(FBtInstallerLaMiseAJour, &QPushButton::clicked, this, &TfrmSettings::InstallerLaMiseAJourClick);
    Colonne{Marges{24, 18, 24, 18}, Espacement{14}, lbMaj, Place{FBtInstallerLaMiseAJour, 0, Qt::AlignLeft}}.dispose(
        vFondMaj);
    // Stays hidden until afficheZoneMaj(true).
    FLyZoneMaj->hide();

    FLySettings = nouveauCalque(pCarte, QStringLiteral("lySettings"));
    FCbAuLancement =
        new TCaseACocher(QStringLiteral("cbAuLancement"),
                         QStringLiteral("Lancer Zelvo Digital Tools Hub au démarrage de la session"), FLySettings);
    FCbMini = new TCaseACocher(
        QStringLiteral("cbMini"),
        QStringLiteral("Minimiser Zelvo Digital Tools Hub dans la zone de notification au lieu de fermer l'application "
                       "(lors du démarrage automatique à l'ouverture de la session, l'application sera "
                       "également minimisée)"),
        FLySettings);
    auto *lbLangue =
        nouveauTexte(FLySettings, QStringLiteral("lbLangue"), QStringLiteral("Langue"), 16, false, design::GRIS_FONCE);
    FCbPays = new QComboBox(FLySettings);
    FCbPays->setObjectName(QStringLiteral("cbPays"));
    FCbPays->setFont(design::police(16));
    FCbPays->setMinimumWidth(240);
    FCbPays->setCursor(Qt::PointingHandCursor);
    // Named by its label for assistive tools.
    lbLangue->setBuddy(FCbPays);
    FCbAfficherNews =
        new TCaseACocher(QStringLiteral("cbAfficherNews"),
                         QStringLiteral("Afficher les news au démarrage de l'application (ainsi que leurs "
                                        "notifications s'il y en a une disponible)."),
                         FLySettings);
    // Where the text of a failed autostart task comes from, in the current language.
    FLbErreurTache = nouveauTexte(FLySettings, QStringLiteral("lbErreurTache"),
                                  QStringLiteral("Le démarrage automatique n'a pas pu être modifié (code %1)."), 14,
                                  false, design::GRIS_FONCE);
    // Never shown; its text is only a template whose %1 termineTache fills with the task's code
    // for the message box.
    FLbErreurTache->hide();
    FBtEnregistrer = bouton(FLySettings, QStringLiteral("btEnregistrer"), QStringLiteral("Enregistrer les paramètres"));
    Colonne{Marges{},
            Espacement{20},
            FCbAuLancement,
            FCbMini,
            Ligne{Espacement{16}, lbLangue, FCbPays, Etirement{}},
            FCbAfficherNews,
            Espace{8},
            Place{FBtEnregistrer, 0, Qt::AlignRight}}
        .dispose(FLySettings);

    // Title row: the title takes the spare width, the hidden button and the close picture sit at
    // its right, the picture held to the top.
    Colonne{Marges{48, 28, 48, 36}, Espacement{24}, Ligne{Place{lbTitre, 1}, btClose, Place{imgClose, 0, Qt::AlignTop}},
            FLyZoneMaj, FLySettings}
        .dispose(pCarte);

    // A change only enables saving; nothing is written until enregistrerLesParametresClick.
    for (TCaseACocher *vCase : {FCbAuLancement, FCbMini, FCbAfficherNews})
        connect(vCase, &TCaseACocher::clicked, this, &TfrmSettings::modificationDesOptions);
    // activated fires only on a user's choice, not on the setCurrentIndex of remplitLesLangues, so
    // filling the list does not enable saving.
    connect(FCbPays, &QComboBox::activated, this, &TfrmSettings::modificationDesOptions);
    connect(FBtEnregistrer, &QPushButton::clicked, this, &TfrmSettings::enregistrerLesParametresClick);
    FBtEnregistrer->setEnabled(false);
}

std::vector<TObjetLangue> TfrmSettings::languesProposees(int pPositionPays)
{
    // Example: a country language X other than English gives [X, English], then each table
    // language not yet present in LANGUES_AVEC_TABLES order; a country giving English yields
    // English once, then the rest.
    std::vector<int> vLangues{getLangueDuPays(pPositionPays)};
    if (vLangues.front() != LANGUE_EN)
        vLangues.push_back(LANGUE_EN);
    for (const int vLangue : LANGUES_AVEC_TABLES) {
        // std::find keeps each language once, even when the country's language or English is also
        // in the tables.
        if (std::find(vLangues.cbegin(), vLangues.cend(), vLangue) == vLangues.cend())
            vLangues.push_back(vLangue);
    }
    std::vector<TObjetLangue> vListe;
    for (const int vLangue : vLangues)
        vListe.push_back({vLangue, getNomDeLaLangue(vLangue)});
    return vListe;
}

void TfrmSettings::remplitLesLangues()
{
    // Cleared first so that each initForm refills the list instead of appending to it.
    FCbPays->clear();
    const int vPosition = positionpays::positionDuPays(paysducompte::getPaysCompte(), paysducompte::getIndexPays);
    const TParametres *vParametres = globaux().parametres;
    // A language without tables shows in English: the list says so.
    const int vAffichee = getLangueAffichee(vParametres ? vParametres->langue() : LANGUE_EN);
    for (const TObjetLangue &vLangue : languesProposees(vPosition))
        FCbPays->addItem(vLangue.fLibelle, vLangue.fLangue);
    // findData matches the language number stored as item data; a shown language missing from the
    // list selects the first entry, the country's.
    const int vIndex = FCbPays->findData(vAffichee);
    FCbPays->setCurrentIndex(vIndex >= 0 ? vIndex : 0);
}

void TfrmSettings::initForm()
{
    const TParametres *vParametres = globaux().parametres;
    if (!vParametres)
        return;
    // A statusFermer other than 1 or 2 leaves the box as it was.
    if (vParametres->statusFermer() == 1)
        FCbMini->setChecked(true);
    else if (vParametres->statusFermer() == 2)
        FCbMini->setChecked(false);
    remplitLesLangues();
    FCbAfficherNews->setChecked(vParametres->afficherNews());
    // Snapshot compared at save time to decide whether the language signal and the autostart task
    // are needed.
    fOldMini = FCbMini->isChecked();
    fOldLangue = vParametres->langue();
    FBtEnregistrer->setEnabled(false);

    // The entry is a file: it is read on a worker, the two boxes it decides waiting for it.
    if (FTacheEnCours)
        return;
    FCbAuLancement->setEnabled(false);
    FCbMini->setEnabled(false);
    // Each read gets a number; a reply from an older read (initForm called again meanwhile) is
    // dropped, as is one arriving while a task runs.
    const int vLecture = ++FLectureEntree;
    lanceEnFond(
        this, [] { return demarrageautomatique::estActif(); },
        [this, vLecture](bool pActif) {
            if (vLecture != FLectureEntree || FTacheEnCours)
                return;
            FCbAuLancement->setChecked(pActif);
            fOldLancementAnDemarrage = pActif;
            FCbAuLancement->setEnabled(true);
            FCbMini->setEnabled(true);
        });
}

void TfrmSettings::modificationDesOptions()
{
    // During a task, saving stays disabled; termineTache decides its state.
    if (!FTacheEnCours)
        FBtEnregistrer->setEnabled(true);
}

void TfrmSettings::enregistrerLesParametresClick()
{
    TParametres *vParametres = globaux().parametres;
    if (!vParametres || FTacheEnCours)
        return;
    // The list always offers a language; were it empty, the language would stay as it is.
    const QVariant vLangue = FCbPays->currentData();
    if (vLangue.isValid())
        vParametres->setLangue(vLangue.toInt());
    vParametres->setAfficherNews(FCbAfficherNews->isChecked());
    // Compared after setLangue, so langueChangee fires only when the saved language really differs
    // from the last one signalled.
    if (vParametres->langue() != fOldLangue) {
        fOldLangue = vParametres->langue();
        Q_EMIT langueChangee(vParametres->langue());
    }
    // 1 means minimise and 2 means close, the same values initForm reads back.
    vParametres->setStatusFermer(FCbMini->isChecked() ? 1 : 2);
    // A failed write is only logged; parametresEnregistres is emitted all the same.
    if (!vParametres->saveParametres())
        qCWarning(lcInstall) << "settings not saved";
    Q_EMIT parametresEnregistres();

    const bool vAuLancement = FCbAuLancement->isChecked();
    const bool vMini = FCbMini->isChecked();
    FBtEnregistrer->setEnabled(false);
    // Both boxes unchanged: no elevated task, and the save button is already disabled.
    if (vAuLancement == fOldLancementAnDemarrage && vMini == fOldMini)
        return;

    // The entry's command depends on the closing choice too: a change of either box rewrites it.
    const QString vTache = vAuLancement ? demarrageautomatique::TACHE_LANCEMENT : demarrageautomatique::TACHE_ENLEVER;
    // Set before the launch so that initForm's read, option edits and a second save all back off
    // until termineTache.
    FTacheEnCours = true;
    activeLesOptions(false);
    lanceEnFond(
        this, [vTache] { return RunElevatedSupport::RunElevated(vTache); },
        [this, vAuLancement, vMini](int pCode) { termineTache(pCode, vAuLancement, vMini); });
}

void TfrmSettings::termineTache(int pCode, bool pAuLancement, bool pMini)
{
    FTacheEnCours = false;
    activeLesOptions(true);
    if (pCode != demarrageautomatique::CODE_REUSSI) {
        // What was saved stays saved; the boxes keep the user's choice, which can be saved again.
        qCWarning(lcInstall) << "autostart task failed with code" << pCode;
        FBtEnregistrer->setEnabled(true);
        // The hidden label's template with %1 replaced by the task's code, in the current
        // language.
        boiteMessage::affiche(boiteMessage::TGenre::Erreur, FLbErreurTache->text().arg(pCode));
        return;
    }
    // On success the snapshot moves to the new choices, so saving again without changes runs no
    // task.
    fOldLancementAnDemarrage = pAuLancement;
    fOldMini = pMini;
    FBtEnregistrer->setEnabled(false);
}

void TfrmSettings::activeLesOptions(bool pActives)
{
    // The four options only; the save button's state is set separately by each caller.
    for (QWidget *vOption : {static_cast<QWidget *>(FCbAuLancement), static_cast<QWidget *>(FCbMini),
                             static_cast<QWidget *>(FCbPays), static_cast<QWidget *>(FCbAfficherNews)})
        vOption->setEnabled(pActives);
}

void TfrmSettings::InstallerLaMiseAJourClick()
{
    Q_EMIT miseAJourDemandee();
}

void TfrmSettings::closeClick()
{
    Q_EMIT fermeDemandee();
}

void TfrmSettings::btCloseClick()
{
    // The save's result is not checked; exit(0) then ends the application's event loop with code
    // 0.
    if (TParametres *vParametres = globaux().parametres)
        vParametres->saveParametres();
    QCoreApplication::exit(0);
}

void TfrmSettings::afficheZoneMaj(bool pVisible)
{
    // Only toggles visibility; the card's height follows its content.
    FLyZoneMaj->setVisible(pVisible);
}
