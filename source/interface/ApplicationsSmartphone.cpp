/*
 * Shows a small modal card for choosing a phone store: a title, a close image and one image per
 * store. prepare resets both stores, then arms each one whose link the program provides by giving
 * it a pointing cursor and storing the link in its TagString property. A click reads that property
 * back and opens it through the page controller, but only if accepteLienDuFlux accepts it. The
 * close image asks the controller to close the card.
 */
#include "ApplicationsSmartphone.h"

#include "AdresseWeb.h"
#include "Assertion.h"
#include "Controles.h"
#include "ControleurPages.h"
#include "Design.h"
#include "Disposition.h"
#include "Globaux.h"
#include "MessagesCatalogue.h"
#include "LogicielJson.h"

using namespace disposition;

TfrmApplicationsSmartphone::TfrmApplicationsSmartphone()
    : TFenetre(QStringLiteral("frmApplicationsSmartphone"), QStringLiteral("lyFondSmartphone"))
{
    // The backdrop takes the clicks meant for the page behind.
    TRectangle *lyFenetre = carteModale({.fond = QStringLiteral("rectFond"),
                                         .carte = QStringLiteral("lyFenetreSmartphone"),
                                         .taille = QSize(440, 150)})
                                .carte;
    auto *lbTitre = nouveauTexte(lyFenetre, QStringLiteral("lbTitre"), QStringLiteral("Choix de la plateforme"), 20,
                                 true, design::BLEU_ZELVO);
    auto *imgClose = nouvelleImage(lyFenetre, QStringLiteral("imgClose"), QStringLiteral("fermerbleu"), 24, 24);
    imgClose->setCursor(Qt::PointingHandCursor);
    FImgAndroid = nouvelleImage(lyFenetre, QStringLiteral("imgAndroid"), QStringLiteral("storeandroid"), 170, 56);
    FImgApple = nouvelleImage(lyFenetre, QStringLiteral("imgApple"), QStringLiteral("storeapple"), 170, 56);
    // Title and close image share the top row, the two stores sit side by side below, and the
    // stretch keeps them at the top.
    Colonne{Marges{24, 16, 16, 24}, Espacement{16}, Ligne{Place{lbTitre, 1}, Place{imgClose, 0, Qt::AlignTop}},
            Ligne{Espacement{24}, FImgAndroid, FImgApple}, Etirement{1}}
        .dispose(lyFenetre);

    connect(clics(imgClose), &TSurveillantClic::clicked, this, &TfrmApplicationsSmartphone::imgCloseClick);
    nommeControle(imgClose, [] { return lb_fermer; });
    // The stores' own names, the same in every language.
    nommeControle(FImgAndroid, [] { return QStringLiteral("Google Play"); });
    nommeControle(FImgApple, [] { return QStringLiteral("App Store"); });
    // The image is captured by value, so each connection reports its own store to imgStoreClick.
    for (TImage *vStore : {FImgAndroid, FImgApple})
        connect(clics(vStore), &TSurveillantClic::clicked, this, [this, vStore] { imgStoreClick(vStore); });
    // Both stores start disarmed until prepare gives them links.
    initForm();
}

void TfrmApplicationsSmartphone::initForm()
{
    // Resets both stores to the arrow cursor and an empty link, so a store that prepare then skips
    // keeps nothing from an earlier program.
    for (TImage *vStore : {FImgAndroid, FImgApple}) {
        vStore->setCursor(Qt::ArrowCursor);
        vStore->setProperty("TagString", QString());
    }
}

void TfrmApplicationsSmartphone::prepare(const TLogicielJson &pLogiciel)
{
    initForm();
    // A program with only an Android link leaves the Apple image disarmed, with the arrow cursor
    // and no link.
    for (auto [vStore, vUrl] :
         {std::pair{FImgAndroid, pLogiciel.storeAndroid()}, std::pair{FImgApple, pLogiciel.storeApple()}}) {
        if (vUrl.isEmpty())
            continue;
        vStore->setCursor(Qt::PointingHandCursor);
        vStore->setProperty("TagString", vUrl);
    }
}

void TfrmApplicationsSmartphone::imgStoreClick(TImage *pImage)
{
    // A null image yields an empty link. A link that accepteLienDuFlux refuses is dropped before
    // the controller is needed.
    const QString vUrl = pImage ? pImage->property("TagString").toString() : QString();
    if (!accepteLienDuFlux(vUrl))
        return;
    ZELVO_ASSERT(controleurPages(), return);
    controleurPages()->ouvreAdresse(vUrl);
}

void TfrmApplicationsSmartphone::imgCloseClick()
{
    ZELVO_ASSERT(controleurPages(), return);
    // Closing is left to the controller, which owns the card.
    controleurPages()->closeApplicationsSmartphone();
}
