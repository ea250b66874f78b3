/*
 * Builds the menu pop-up: a backdrop over the whole window that closes the pop-up when clicked,
 * and a fixed 260 by 351 panel at the top left with a header (close icon and logo) and a list of
 * entries. Each entry is made by ajouteEntree, which records it with its text and routes its click
 * by tag: 4 opens the settings, 6 the quit dialog, and any other tag goes to selectLayoutFromMain.
 * The panel's event filter moves the focus through the recorded entries with Up and Down. A hidden
 * round marker sits in the settings entry and is reached through shapeMaj().
 */
#include "PopupBurger.h"

#include "Controles.h"
#include "ControleurPages.h"
#include "Design.h"
#include "Globaux.h"
#include "MessagesCatalogue.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

TfrmPopupBurger::TfrmPopupBurger() : TFenetre(QStringLiteral("frmPopupBurger"), QStringLiteral("lyFondBurger"))
{
    auto *vFond = new TRectangle(fond());
    vFond->setObjectName(QStringLiteral("rectFondBurger"));
    vFond->setRemplissage(design::FOND_OPAQUE_80);
    connect(clics(vFond), &TSurveillantClic::clicked, this, [] { controleurPages()->closePopupBurger(); });
    clics(vFond)->setActivable(false);
    // The backdrop fills cell 0,0 of the background grid. The panel, created after it in the same
    // cell, is drawn above it.
    dispositionFond()->addWidget(vFond, 0, 0);

    auto *vPanneau = new QWidget(fond());
    vPanneau->setObjectName(QStringLiteral("lyPanneauBurger"));
    vPanneau->setFixedSize(260, 351);
    dispositionFond()->addWidget(vPanneau, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    auto *vColonne = nouvelleColonne(vPanneau, 0);

    auto *vEntete = new TRectangle(vPanneau);
    vEntete->setObjectName(QStringLiteral("rectEnteteBurger"));
    vEntete->setRemplissage(design::BLEU_ZELVO);
    vEntete->setFixedHeight(50);
    auto *vLigneEntete = new QHBoxLayout(vEntete);
    vLigneEntete->setContentsMargins(14, 10, 14, 10);
    vLigneEntete->setSpacing(14);
    auto *imgClose = new TImage(vEntete);
    imgClose->setObjectName(QStringLiteral("imgClose"));
    imgClose->setFixedSize(30, 30);
    imgClose->setSource(design::icone(QStringLiteral("fermer")));
    imgClose->setCursor(Qt::PointingHandCursor);
    connect(clics(imgClose), &TSurveillantClic::clicked, this, [] { controleurPages()->closePopupBurger(); });
    nommeControle(imgClose, [] { return lb_fermer; });
    auto *vLogo = new TImage(vEntete);
    vLogo->setObjectName(QStringLiteral("imgLogo"));
    vLogo->setFixedSize(120, 30);
    vLogo->setSource(design::icone(QStringLiteral("logo-blanc")));
    vLigneEntete->addWidget(imgClose);
    vLigneEntete->addWidget(vLogo);
    vLigneEntete->addStretch();
    vColonne->addWidget(vEntete);

    auto *vListe = new TRectangle(vPanneau);
    vListe->setObjectName(QStringLiteral("rectListeBurger"));
    vListe->setRemplissage(design::GRIS_MENU);
    auto *vLignes = nouvelleColonne(vListe, 0);
    vColonne->addWidget(vListe);

    // The tags are 1, 2, 4, 5 and 6; only 4 and 6 have their own handlers in ajouteEntree.
    ajouteEntree(vListe, QStringLiteral("lyLogiciel"), QStringLiteral("lbLogiciels"), QStringLiteral("Logiciels"), 1);
    ajouteEntree(vListe, QStringLiteral("lyTuto"), QStringLiteral("lbTutoriels"), QStringLiteral("Tutoriels"), 2);
    TCalque *lyParametre = ajouteEntree(vListe, QStringLiteral("lyParametre"), QStringLiteral("lbParametres"),
                                        QStringLiteral("Paramètres"), 4);
    FShapeMaj = new TRectangle(lyParametre);
    FShapeMaj->setObjectName(QStringLiteral("shapeMaj"));
    FShapeMaj->setFixedSize(15, 15);
    FShapeMaj->setRemplissage(design::VERT_MAJ);
    FShapeMaj->setContour(design::BLEU_ZELVO, 2);
    FShapeMaj->setRayon(7.5);
    FShapeMaj->hide();
    // Index 2 of the entry's row comes after the text (0) and the stretch (1), so the marker sits
    // at the right end of the row.
    qobject_cast<QHBoxLayout *>(lyParametre->layout())->insertWidget(2, FShapeMaj);

    auto *vSeparateur = new TRectangle(vListe);
    vSeparateur->setObjectName(QStringLiteral("rectSeparateur"));
    vSeparateur->setRemplissage(design::GRIS_TEXTE);
    vSeparateur->setFixedHeight(1);
    // The separator is in the list's column but not in FEntrees, so Up and Down skip over it.
    vLignes->addWidget(vSeparateur);

    ajouteEntree(vListe, QStringLiteral("lyDeco"), QStringLiteral("lbDeconnexion"), QStringLiteral("Déconnexion"), 5);
    ajouteEntree(vListe, QStringLiteral("Layout4"), QStringLiteral("lbQuitter"), QStringLiteral("Quitter"), 6);
    vLignes->addStretch();
    // The keys the entries leave unused come up to the panel.
    vPanneau->installEventFilter(this);
}

bool TfrmPopupBurger::eventFilter(QObject *pObjet, QEvent *pEvent)
{
    // An empty FEntrees returns early here, which also keeps the modulo below from dividing by
    // zero.
    if (pEvent->type() != QEvent::KeyPress || FEntrees.isEmpty())
        return TFenetre::eventFilter(pObjet, pEvent);
    const auto *vTouche = static_cast<QKeyEvent *>(pEvent);
    const int vPas = vTouche->key() == Qt::Key_Down ? 1 : vTouche->key() == Qt::Key_Up ? -1 : 0;
    // Any modifier other than the keypad one, such as Shift+Down, leaves the key to the base
    // handler.
    if (vPas == 0 || (vTouche->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return TFenetre::eventFilter(pObjet, pEvent);
    // From the close icon, Down goes to the first entry and Up to the last; the ends wrap round.
    const auto vCourante = std::find(FEntrees.cbegin(), FEntrees.cend(), QApplication::focusWidget());
    const qsizetype vNombre = FEntrees.size();
    // Adding vNombre keeps the dividend non-negative. With 5 entries and the focus on index 4,
    // Down gives (4+1+5)%5 = 0. With the focus on index 0, Up gives (0-1+5)%5 = 4.
    const qsizetype vIndex = vCourante == FEntrees.cend()
                                 ? (vPas > 0 ? 0 : vNombre - 1)
                                 : ((vCourante - FEntrees.cbegin()) + vPas + vNombre) % vNombre;
    // The Tab and Backtab reasons give the focus the same reason as keyboard navigation.
    FEntrees[vIndex]->setFocus(vPas > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Returning true consumes the arrow key, so nothing else moves the focus a second time.
    return true;
}

TCalque *TfrmPopupBurger::ajouteEntree(QWidget *pListe, const QString &pNomEntree, const QString &pNomTexte,
                                       const QString &pTexte, int pTag)
{
    auto *vEntree = new TCalque(pListe);
    vEntree->setObjectName(pNomEntree);
    vEntree->setTag(pTag);
    vEntree->setFixedHeight(60);
    vEntree->setCursor(Qt::PointingHandCursor);
    auto *vLigne = new QHBoxLayout(vEntree);
    vLigne->setContentsMargins(24, 0, 24, 0);
    vLigne->setSpacing(10);
    auto *vTexte = new TTexte(vEntree);
    vTexte->setObjectName(pNomTexte);
    vTexte->setText(pTexte);
    vTexte->setFont(design::police(16, true));
    design::couleurTexte(vTexte, design::BLEU_ZELVO);
    // The text lets mouse events through, so hover and clicks land on the entry that carries the
    // click watcher.
    vTexte->setAttribute(Qt::WA_TransparentForMouseEvents);
    vLigne->addWidget(vTexte);
    vLigne->addStretch();
    FTextes.append(vTexte);
    // FTextes and FEntrees grow in creation order, and that order is the order Up and Down follow.
    FEntrees.append(vEntree);
    // pListe must already have a QVBoxLayout. The constructor gives vListe one through
    // nouvelleColonne before the first entry is added.
    qobject_cast<QVBoxLayout *>(pListe->layout())->addWidget(vEntree);

    // Hovering underlines this entry's text only. Leaving any entry clears the underline of every
    // text through effaceSoulignes.
    connect(clics(vEntree), &TSurveillantClic::survolDebut, vTexte, [vTexte] {
        QFont vPolice = vTexte->font();
        vPolice.setUnderline(true);
        vTexte->setFont(vPolice);
    });
    connect(clics(vEntree), &TSurveillantClic::survolFin, this, &TfrmPopupBurger::effaceSoulignes);
    // pTag is captured by value and decides the handler when the click arrives.
    connect(clics(vEntree), &TSurveillantClic::clicked, this, [this, vEntree, pTag] {
        if (pTag == 4)
            parametreClick();
        else if (pTag == 6)
            quitterClick();
        else
            layoutMenuBurgerClick(vEntree);
    });
    return vEntree;
}

void TfrmPopupBurger::layoutMenuBurgerClick(TCalque *pEntree)
{
    // The entry itself is handed to the controller before the pop-up closes.
    controleurPages()->selectLayoutFromMain(pEntree);
    controleurPages()->closePopupBurger();
}

void TfrmPopupBurger::parametreClick()
{
    // The pop-up closes before the settings page is shown.
    controleurPages()->closePopupBurger();
    controleurPages()->afficheFormEnfantSettings();
}

void TfrmPopupBurger::quitterClick()
{
    controleurPages()->closePopupBurger();
    controleurPages()->afficheFormQuitter();
}

void TfrmPopupBurger::effaceSoulignes()
{
    for (TTexte *vTexte : std::as_const(FTextes)) {
        QFont vPolice = vTexte->font();
        vPolice.setUnderline(false);
        // Bold is set again so the text keeps the weight it was given by design::police(16, true).
        vPolice.setBold(true);
        vTexte->setFont(vPolice);
    }
}
