/*
 * Builds and fills the detail page of one program inside a vertical scroll area: a header with
 * icon, name, version, destination icons and subtitle, a column of action buttons, the long texts,
 * a list of advantages and a screenshot viewer with one dot per image. The constructor lays out
 * every control once and wires the clicks. affiche then refills them for a given program and
 * stores its xiocd. The click handlers and redessine use that xiocd to look the program up again
 * in globaux().logicielsJson and hand the work to the page controller. afficheImage relies on the
 * dots that affiche created carrying their screenshot index as Tag.
 */
#include "ApplicationsDesktop.h"

#include "Assertion.h"
#include "Controles.h"
#include "ControleurPages.h"
#include "Design.h"
#include "Globaux.h"
#include "ImageDistante.h"
#include "IndicateurActivite.h"
#include "MessagesCatalogue.h"
#include "LogicielsJson.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Near-black used for the name, the version, the long description and the advantages.
const QColor NOIR_TEXTE(0x12, 0x12, 0x12);
// The action button's look during an installation: white and borderless, so the turning indicator
// laid over it is all that shows.
const QString STYLE_BOUTON_INSTALLATION = QStringLiteral("QPushButton{background:white;border:none}");

// Makes an empty text that wraps and is anchored top-left, so a long description grows downward
// instead of widening the column.
TTexte *texteLong(QWidget *pParent, const QString &pNom, int pPixels, bool pGras, const QColor &pCouleur)
{
    // Run-time texts: the page fills them; the long ones wrap and size themselves.
    auto *vTexte = nouveauTexte(pParent, pNom, QString(), pPixels, pGras, pCouleur);
    vTexte->setWordWrap(true);
    vTexte->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return vTexte;
}

// A picture from the network, stretched to its place.
TImage *imageDistante(QWidget *pParent, const QString &pNom, int pLargeur, int pHauteur)
{
    // The fixed size with scaled contents makes any downloaded picture fill exactly pLargeur by
    // pHauteur, whatever its own size.
    auto *vImage = new TImage(pParent);
    vImage->setObjectName(pNom);
    vImage->setFixedSize(pLargeur, pHauteur);
    vImage->setScaledContents(true);
    return vImage;
}

// Removes only the direct child widgets of pCalque. Each is hidden at once because deleteLater
// destroys it only later, from the event loop. A hidden widget takes no room in a layout
// meanwhile, so widgets added right after are laid out as if the old ones were gone.
void videCalque(QWidget *pCalque)
{
    const auto vEnfants = pCalque->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *vEnfant : vEnfants) {
        vEnfant->hide();
        vEnfant->deleteLater();
    }
}

} // namespace

TfrmApplicationsDesktop::TfrmApplicationsDesktop()
    : TFenetre(QStringLiteral("frmApplicationsDesktop"), QStringLiteral("lyFondApplicationsDesktop"))
{
    // Full design width, and the design height minus the header, so the page fits under the
    // header.
    fond()->setFixedSize(design::LARGEUR, design::HAUTEUR - design::HAUTEUR_ENTETE);
    FScrollBox = new QScrollArea(fond());
    FScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // A container, not a stop for Tab: it scrolls to the control that gets the focus.
    FScrollBox->setFocusPolicy(Qt::NoFocus);
    FScrollBox->setFrameShape(QFrame::NoFrame);
    // With a resizable widget and no horizontal bar, the content follows the viewport's width, so
    // long texts wrap and only vertical scrolling remains.
    FScrollBox->setWidgetResizable(true);
    FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FScrollBox->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}"));
    // Together with the transparent style, this lets the page's own backdrop show through the
    // scroll area.
    FScrollBox->viewport()->setAutoFillBackground(false);
    dispositionFond()->addWidget(FScrollBox, 0, 0);
    auto *vContenu = new TCalque(FScrollBox);
    vContenu->setObjectName(QStringLiteral("lyContenu"));
    FScrollBox->setWidget(vContenu);
    auto *vColonne = new QVBoxLayout(vContenu);
    vColonne->setContentsMargins(40, 16, 40, 20);
    vColonne->setSpacing(14);

    auto *imgVue = nouvelleImage(vContenu, QStringLiteral("imgVue"), QStringLiteral("retour"), 28, 28);
    imgVue->setCursor(Qt::PointingHandCursor);
    // The back arrow is a menu entry of the software page.
    imgVue->setTag(1);
    vColonne->addWidget(imgVue, 0, Qt::AlignLeft);

    auto *vEntete = new QHBoxLayout;
    vEntete->setSpacing(20);
    FImgCardLogiciel = imageDistante(vContenu, QStringLiteral("imgCardLogiciel"), 100, 100);
    vEntete->addWidget(FImgCardLogiciel, 0, Qt::AlignTop);
    auto *vTitres = new QVBoxLayout;
    vTitres->setSpacing(4);
    FLbCardNom = nouveauTexte(vContenu, QStringLiteral("lbCardNom"), QString(), 24, true, NOIR_TEXTE);
    vTitres->addWidget(FLbCardNom);
    auto *vLigneVersion = new QHBoxLayout;
    vLigneVersion->setSpacing(6);
    FLbCardVersion = nouveauTexte(vContenu, QStringLiteral("lbCardVersion"), QString(), 14, true, NOIR_TEXTE);
    vLigneVersion->addWidget(FLbCardVersion);
    FImgDesktop = nouvelleImage(vContenu, QStringLiteral("imgDesktop"), QStringLiteral("familledesktop"), 20, 20);
    FImgMobile = nouvelleImage(vContenu, QStringLiteral("imgMobile"), QStringLiteral("famillesmartphone"), 20, 20);
    FImgWeb = nouvelleImage(vContenu, QStringLiteral("imgWeb"), QStringLiteral("familleweb"), 20, 20);
    for (TImage *vIcone : {FImgDesktop, FImgMobile, FImgWeb})
        vLigneVersion->addWidget(vIcone);
    vLigneVersion->addStretch(1);
    vTitres->addLayout(vLigneVersion);
    FLbDescriptionSmall = texteLong(vContenu, QStringLiteral("lbDescriptionSmall"), 16, false, design::GRIS_TEXTE);
    vTitres->addWidget(FLbDescriptionSmall);
    vTitres->addStretch(1);
    vEntete->addLayout(vTitres, 1);
    auto *vBoutons = new QVBoxLayout;
    vBoutons->setSpacing(10);
    FBtView = new QPushButton(vContenu);
    FBtView->setObjectName(QStringLiteral("btView"));
    FBtView->setFixedSize(220, 40);
    FBtView->setFont(design::police(16, true));
    FBtView->setCursor(Qt::PointingHandCursor);
    FBtView->setStyleSheet(design::STYLE_BOUTON_PRINCIPAL);
    // Its ring is for the keyboard: a click does not leave one behind.
    FBtView->setFocusPolicy(Qt::TabFocus);
    // A child of the button; affiche gives it the button's whole rectangle, so it covers the
    // button while an installation runs.
    FIndicateur = new TIndicateurActivite(FBtView);
    // While it turns, or before a software is shown, the button has no text: it is still named.
    nommeSelonLaLangue(FBtView, [this] {
        // isVisibleTo answers for the indicator relative to the button, so the name is right even
        // while the page itself is hidden.
        if (FIndicateur->isVisibleTo(FBtView))
            return lb_telechargementencours;
        return FBtView->text().isEmpty() ? lb_installer : QString();
    });
    FIndicateur->setObjectName(QStringLiteral("indicateurInstallation"));
    FIndicateur->hide();
    vBoutons->addWidget(FBtView);
    // The label is replaced by lb_desinstaller in affiche. The button stays hidden until affiche
    // finds the program removable and not being installed.
    FBtDesinstaller = new QPushButton(QStringLiteral("Désinstaller"), vContenu);
    FBtDesinstaller->setObjectName(QStringLiteral("btDesinstaller"));
    FBtDesinstaller->setFixedSize(220, 40);
    FBtDesinstaller->setFont(design::police(14, true));
    FBtDesinstaller->setCursor(Qt::PointingHandCursor);
    FBtDesinstaller->setStyleSheet(design::STYLE_BOUTON_SECONDAIRE);
    FBtDesinstaller->setFocusPolicy(Qt::TabFocus);
    FBtDesinstaller->hide();
    vBoutons->addWidget(FBtDesinstaller);
    // affiche stores the program's xiocd in this button's TagString property, and the click
    // handler below reads it back.
    FBtTutoriels = new QPushButton(QStringLiteral("Accédez aux tutoriels"), vContenu);
    FBtTutoriels->setObjectName(QStringLiteral("btTutoriels"));
    FBtTutoriels->setFixedSize(220, 40);
    FBtTutoriels->setFont(design::police(14, true));
    FBtTutoriels->setCursor(Qt::PointingHandCursor);
    FBtTutoriels->setStyleSheet(design::STYLE_BOUTON_PRINCIPAL);
    FBtTutoriels->setFocusPolicy(Qt::TabFocus);
    vBoutons->addWidget(FBtTutoriels);
    vBoutons->addStretch(1);
    vEntete->addLayout(vBoutons);
    vColonne->addLayout(vEntete);

    FLbDescription = texteLong(vContenu, QStringLiteral("lbDescription"), 16, true, design::BLEU_ZELVO);
    vColonne->addWidget(FLbDescription);
    FLbDescriptionXL = texteLong(vContenu, QStringLiteral("lbDescriptionXL"), 14, false, NOIR_TEXTE);
    vColonne->addWidget(FLbDescriptionXL);

    // Two nested containers: affiche refills the inner list and shows or hides the outer one as a
    // whole.
    FLyAvantages = nouveauCalque(vContenu, QStringLiteral("lyAvantages"));
    FLyListeAvantages = nouveauCalque(FLyAvantages, QStringLiteral("lyListeAvantages"));
    nouvelleColonne(FLyListeAvantages, 0);
    nouvelleColonne(FLyAvantages, 0)->addWidget(FLyListeAvantages);
    vColonne->addWidget(FLyAvantages);

    FImgApplicationDesktop = imageDistante(vContenu, QStringLiteral("imgApplicationDesktop"), 480, 300);
    vColonne->addWidget(FImgApplicationDesktop, 0, Qt::AlignHCenter);
    FLbLegendeImg = nouveauTexte(vContenu, QStringLiteral("lbLegendeImg"), QString(), 12, false, design::GRIS_TEXTE);
    FLbLegendeImg->setAlignment(Qt::AlignCenter);
    vColonne->addWidget(FLbLegendeImg);
    // The row of screenshot dots, rebuilt by affiche for each program.
    FLyBoutonsImages = new TCalque(vContenu);
    FLyBoutonsImages->setObjectName(QStringLiteral("lyBoutonsImages"));
    nouvelleLigne(FLyBoutonsImages, 10);
    vColonne->addWidget(FLyBoutonsImages, 0, Qt::AlignHCenter);
    vColonne->addStretch(1);

    connect(clics(imgVue), &TSurveillantClic::clicked, this, &TfrmApplicationsDesktop::backClick);
    nommeControle(imgVue, [] { return lb_retour; });
    connect(FBtView, &QPushButton::clicked, this, &TfrmApplicationsDesktop::btViewClick);
    connect(FBtDesinstaller, &QPushButton::clicked, this, &TfrmApplicationsDesktop::btDesinstallerClick);
    // Without a page controller, the assertion returns and the click does nothing.
    connect(FBtTutoriels, &QPushButton::clicked, this, [this] {
        ZELVO_ASSERT(controleurPages(), return);
        controleurPages()->afficheTutorielsDuLogiciel(FBtTutoriels->property("TagString").toString());
    });
}

void TfrmApplicationsDesktop::affiche(const TLogicielJson &pLogiciel, const TEtatLogiciel &pEtat,
                                      const QString &pTexteBouton, bool pTutoriel, bool pDesinstallable)
{
    // Stored first. Every handler and redessine finds the program again by this key, not by a kept
    // pointer.
    FXiocd = pLogiciel.xiocd();
    // Moves the view up by 1000 pixels, and the scroll bar clamps the result at 0. For example,
    // from 600 it lands at 0 and the new program is seen from the top, but from 1500 it lands at
    // 500.
    FScrollBox->verticalScrollBar()->setValue(FScrollBox->verticalScrollBar()->value() - 1000);
    loadImageFromUrl(FImgCardLogiciel, pLogiciel.icone());
    FImgDesktop->setVisible(pLogiciel.destinationDesktop());
    FImgMobile->setVisible(pLogiciel.destinationMobile());
    FImgWeb->setVisible(pLogiciel.destinationWeb());
    // The version text comes from the program's state, not from the catalogue entry alone.
    FLbCardVersion->setText(pEtat.versionAffichee(pLogiciel));
    FLbCardNom->setText(pLogiciel.nom());
    FLbDescription->setText(pLogiciel.description());
    FLbDescriptionSmall->setText(pLogiciel.sousTitreLogiciel());
    FLbDescriptionXL->setText(pLogiciel.descriptionFull());

    // The list is rebuilt on every call, and the number of titles sets the number of rows. value()
    // gives an empty text when comments run short: with 3 titles and 2 comments, the third comment
    // is blank. Extra comments are ignored.
    videCalque(FLyListeAvantages);
    const QStringList vTitres = pLogiciel.titresAvantages();
    const QStringList vCommentaires = pLogiciel.commentairesAvantages();
    for (qsizetype vIndex = 0; vIndex < vTitres.size(); ++vIndex) {
        auto *vTitre = nouveauTexte(FLyListeAvantages, QString(), vTitres[vIndex], 16, true, NOIR_TEXTE);
        vTitre->setFixedHeight(30);
        FLyListeAvantages->layout()->addWidget(vTitre);
        auto *vCommentaire =
            nouveauTexte(FLyListeAvantages, QString(), vCommentaires.value(vIndex), 14, false, NOIR_TEXTE);
        vCommentaire->setFixedHeight(30);
        FLyListeAvantages->layout()->addWidget(vCommentaire);
    }
    // With no titles, the whole advantages block takes no room.
    FLyAvantages->setVisible(!vTitres.isEmpty());

    // During an installation the button shows no text, is disabled and turns white, while the
    // indicator covers and animates it. Its accessible name is set explicitly to the downloading
    // label. In any other state it shows pTexteBouton with the main style.
    const bool vInstallation = pEtat.bouton == TEtatBoutonLogiciel::Installation;
    FBtView->setText(vInstallation ? QString() : pTexteBouton);
    FBtView->setAccessibleName(vInstallation ? lb_telechargementencours : QString());
    FBtView->setStyleSheet(vInstallation ? STYLE_BOUTON_INSTALLATION : design::STYLE_BOUTON_PRINCIPAL);
    FBtView->setEnabled(!vInstallation);
    FIndicateur->setGeometry(FBtView->rect());
    FIndicateur->setVisible(vInstallation);
    if (vInstallation)
        FIndicateur->demarre();
    else
        FIndicateur->arrete();

    FBtDesinstaller->setText(lb_desinstaller);
    // Uninstalling is offered only when the caller allows it and no installation is running.
    FBtDesinstaller->setVisible(pDesinstallable && !vInstallation);

    FBtTutoriels->setVisible(pTutoriel);
    FBtTutoriels->setProperty("TagString", pLogiciel.xiocd());

    // The screenshot and its caption are cleared before anything is loaded, so a previous
    // program's picture does not linger. The picture area is hidden when the program has no
    // screenshots.
    videCalque(FLyBoutonsImages);
    FImgApplicationDesktop->clear();
    FLbLegendeImg->clear();
    const TListeImagesJson &vImages = pLogiciel.imagesLogiciel();
    FImgApplicationDesktop->setVisible(!vImages.empty());
    for (std::size_t vIndex = 0; vIndex < vImages.size(); ++vIndex) {
        // Each dot is a 20 by 20 rectangle with radius 10, so a circle. Its Tag holds its index,
        // which afficheImage compares to colour it.
        auto *vPoint = new TRectangle(FLyBoutonsImages);
        vPoint->setObjectName(QStringLiteral("btImage%1").arg(vIndex));
        vPoint->setFixedSize(20, 20);
        vPoint->setRayon(10);
        vPoint->setTag(static_cast<int>(vIndex));
        vPoint->setCursor(Qt::PointingHandCursor);
        FLyBoutonsImages->layout()->addWidget(vPoint);
        // The index is captured by value, so each dot passes its own position to
        // selectImageApplication.
        connect(clics(vPoint), &TSurveillantClic::clicked, this,
                [this, vIndex] { selectImageApplication(static_cast<int>(vIndex)); });
        nommeControle(vPoint,
                      [vIndex, vNombre = vImages.size()] { return lb_imageNumero.arg(vIndex + 1).arg(vNombre); });
    }
    // The first screenshot and its dot are shown at once.
    if (!vImages.empty())
        afficheImage(pLogiciel, 0);
}

void TfrmApplicationsDesktop::afficheImage(const TLogicielJson &pLogiciel, int pIndex)
{
    const TListeImagesJson &vImages = pLogiciel.imagesLogiciel();
    // An index outside the screenshot list is ignored, leaving the current image and dots
    // untouched.
    if (pIndex < 0 || static_cast<std::size_t>(pIndex) >= vImages.size())
        return;
    const auto &vImage = vImages[static_cast<std::size_t>(pIndex)];
    loadImageFromUrl(FImgApplicationDesktop, vImage.url());
    FLbLegendeImg->setText(vImage.legende());
    // Every dot gets the blue outline, but only the one whose Tag equals pIndex is filled blue;
    // the others are white.
    const auto vPoints = FLyBoutonsImages->findChildren<TRectangle *>(QString(), Qt::FindDirectChildrenOnly);
    for (TRectangle *vPoint : vPoints) {
        vPoint->setContour(design::BLEU_ZELVO, 1);
        vPoint->setRemplissage(vPoint->Tag() == pIndex ? design::BLEU_ZELVO : design::BLANC);
    }
}

void TfrmApplicationsDesktop::redessine()
{
    ZELVO_ASSERT(controleurPages(), return);
    // Before any program has been shown there is no xiocd, and nothing is redrawn. Otherwise the
    // controller redoes the selection of the stored program.
    if (!FXiocd.isEmpty())
        controleurPages()->selectLayoutFromApplicationsDeskTop(FXiocd);
}

void TfrmApplicationsDesktop::backClick()
{
    ZELVO_ASSERT(controleurPages(), return);
    // The back arrow is found by its object name and passed on as the menu entry that was clicked.
    controleurPages()->selectLayoutFromMain(fond()->findChild<TImage *>(QStringLiteral("imgVue")));
}

void TfrmApplicationsDesktop::selectImageApplication(int pIndex)
{
    TGlobaux &vGlobaux = globaux();
    ZELVO_ASSERT(controleurPages() && vGlobaux.logicielsJson, return);
    // The program is looked up again by FXiocd, and is passed along with the index of the dot
    // clicked.
    controleurPages()->selectImageFromApplicationDesktop(vGlobaux.logicielsJson->getLogicielFromXiocd(FXiocd), pIndex);
}

void TfrmApplicationsDesktop::btViewClick()
{
    TGlobaux &vGlobaux = globaux();
    ZELVO_ASSERT(controleurPages() && vGlobaux.logicielsJson, return);
    // If the catalogue no longer holds the program, the click does nothing.
    if (TLogicielJson *vLogiciel = vGlobaux.logicielsJson->getLogicielFromXiocd(FXiocd))
        controleurPages()->actionDuLogiciel(*vLogiciel);
}

void TfrmApplicationsDesktop::btDesinstallerClick()
{
    TGlobaux &vGlobaux = globaux();
    ZELVO_ASSERT(controleurPages() && vGlobaux.logicielsJson, return);
    // As for the action button: the program is looked up by FXiocd, and nothing happens if it is
    // not found.
    if (TLogicielJson *vLogiciel = vGlobaux.logicielsJson->getLogicielFromXiocd(FXiocd))
        controleurPages()->desinstalleLogiciel(*vLogiciel);
}
