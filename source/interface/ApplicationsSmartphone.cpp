#include "ApplicationsSmartphone.h"

#include "AdresseWeb.h"
#include "Assertion.h"
#include "Controles.h"
#include "ControleurPages.h"
#include "Design.h"
#include "Globaux.h"
#include "MessagesCatalogue.h"
#include "LogicielJson.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmApplicationsSmartphone::TfrmApplicationsSmartphone()
    : TFenetre(QStringLiteral("frmApplicationsSmartphone"), QStringLiteral("lyFondSmartphone"))
{
    // The backdrop takes the clicks meant for the page behind.
    auto *rectFond = new TRectangle(fond());
    rectFond->setObjectName(QStringLiteral("rectFond"));
    rectFond->setRemplissage(design::FOND_OPAQUE_80);
    clics(rectFond);
    dispositionFond()->addWidget(rectFond, 0, 0);

    auto *lyFenetre = new TRectangle(fond());
    lyFenetre->setObjectName(QStringLiteral("lyFenetreSmartphone"));
    lyFenetre->setRemplissage(design::BLANC);
    lyFenetre->setRayon(4);
    lyFenetre->setFixedSize(440, 150);
    dispositionFond()->addWidget(lyFenetre, 0, 0, Qt::AlignCenter);
    auto *vColonne = new QVBoxLayout(lyFenetre);
    vColonne->setContentsMargins(24, 16, 16, 24);
    vColonne->setSpacing(16);
    auto *vTitre = new QHBoxLayout;
    vTitre->addWidget(nouveauTexte(lyFenetre, QStringLiteral("lbTitre"), QStringLiteral("Choix de la plateforme"), 20,
                                   true, design::BLEU_ZELVO),
                      1);
    auto *imgClose = nouvelleImage(lyFenetre, QStringLiteral("imgClose"), QStringLiteral("fermerbleu"), 24, 24);
    imgClose->setCursor(Qt::PointingHandCursor);
    vTitre->addWidget(imgClose, 0, Qt::AlignTop);
    vColonne->addLayout(vTitre);
    auto *vStores = new QHBoxLayout;
    vStores->setSpacing(24);
    FImgAndroid = nouvelleImage(lyFenetre, QStringLiteral("imgAndroid"), QStringLiteral("storeandroid"), 170, 56);
    FImgApple = nouvelleImage(lyFenetre, QStringLiteral("imgApple"), QStringLiteral("storeapple"), 170, 56);
    vStores->addWidget(FImgAndroid);
    vStores->addWidget(FImgApple);
    vColonne->addLayout(vStores);
    vColonne->addStretch(1);

    connect(clics(imgClose), &TSurveillantClic::clicked, this, &TfrmApplicationsSmartphone::imgCloseClick);
    nommeControle(imgClose, [] { return lb_fermer; });
    // The stores' own names, the same in every language.
    nommeControle(FImgAndroid, [] { return QStringLiteral("Google Play"); });
    nommeControle(FImgApple, [] { return QStringLiteral("App Store"); });
    for (TImage *vStore : {FImgAndroid, FImgApple})
        connect(clics(vStore), &TSurveillantClic::clicked, this, [this, vStore] { imgStoreClick(vStore); });
    initForm();
}

void TfrmApplicationsSmartphone::initForm()
{
    for (TImage *vStore : {FImgAndroid, FImgApple}) {
        vStore->setCursor(Qt::ArrowCursor);
        vStore->setProperty("TagString", QString());
    }
}

void TfrmApplicationsSmartphone::prepare(const TLogicielJson &pLogiciel)
{
    initForm();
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
    const QString vUrl = pImage ? pImage->property("TagString").toString() : QString();
    if (!accepteLienDuFlux(vUrl))
        return;
    ZELVO_ASSERT(controleurPages(), return);
    controleurPages()->ouvreAdresse(vUrl);
}

void TfrmApplicationsSmartphone::imgCloseClick()
{
    ZELVO_ASSERT(controleurPages(), return);
    controleurPages()->closeApplicationsSmartphone();
}
