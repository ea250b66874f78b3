#include "Download.h"

#include "BoiteMessage.h"
#include "Controles.h"
#include "Design.h"
#include "Disposition.h"
#include "Globaux.h"
#include "Installations.h"
#include "MessagesCatalogue.h"
#include "Parametres.h"
#include "RegistreFenetres.h"
#include "Utilitaires.h"
#include "platform/Processus.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLocale>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

Q_DECLARE_LOGGING_CATEGORY(lcInstall)

using namespace disposition;

namespace {

const QColor VERT_TERMINE(0x2E, 0x9E, 0x44);
constexpr int HAUTEUR_CARTE = 214;

QPushButton *bouton(QWidget *pParent, const QString &pNom, const QString &pTexte, int pLargeur)
{
    QPushButton *vBouton = boutonPrincipal(pParent, pNom, pTexte, 14, QSize(pLargeur, 30));
    // The ring is for the keyboard: a click leaves the focus where it was.
    vBouton->setFocusPolicy(Qt::TabFocus);
    return vBouton;
}

} // namespace

TfrmDownload::TfrmDownload() : TFenetre(QStringLiteral("frmDownload"), QStringLiteral("lyFondDownload"))
{
    // The backdrop takes the clicks, so nothing behind the window can be used meanwhile. The card is
    // taller than the design's 180: a line names the program and its size above the states. It grows
    // further for a status of several lines: the package service's reasons are told whole.
    TRectangle *Rectangle1 = carteModale({.fond = QStringLiteral("rectFond"),
                                          .carte = QStringLiteral("Rectangle1"),
                                          .taille = QSize(460, 0),
                                          .calque = QStringLiteral("lyFenetreDownload")})
                                 .carte;
    Rectangle1->parentWidget()->setMinimumHeight(HAUTEUR_CARTE);
    FLyDownload = nouveauCalque(Rectangle1, QStringLiteral("lyDownload"));
    FLbStatus = nouveauTexte(FLyDownload, QStringLiteral("lbStatus"), QStringLiteral("Téléchargement en cours..."), 20,
                             false, design::GRIS_TEXTE);
    FLbStatus->setWordWrap(true);
    FProgressBar = new QProgressBar(FLyDownload);
    FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    FProgressBar->setOrientation(Qt::Horizontal);
    FProgressBar->setTextVisible(false);
    FProgressBar->setFixedHeight(10);
    FBtAnnuler = bouton(FLyDownload, QStringLiteral("btAnnuler"), QStringLiteral("Annuler"), 100);
    Colonne{Marges{}, Espacement{16}, FLbStatus, FProgressBar, Ligne{Etirement{}, FBtAnnuler}}.dispose(FLyDownload);

    FLyTermine = nouveauCalque(Rectangle1, QStringLiteral("lyTermine"));
    auto *Image1 = nouvelleImage(FLyTermine, QStringLiteral("Image1"), QStringLiteral("logozelvo"), 40, 40);
    auto *lbTermine = nouveauTexte(FLyTermine, QStringLiteral("lbTermine"), QStringLiteral("Téléchargement terminé"),
                                   20, false, VERT_TERMINE);
    auto *Image2 = nouvelleImage(FLyTermine, QStringLiteral("Image2"), QStringLiteral("termine"), 28, 28);
    FButton2 = bouton(FLyTermine, QStringLiteral("Button2"), QStringLiteral("Lancer l'installation du logiciel"), 280);
    Colonne{Marges{}, Espacement{16}, Ligne{Espacement{12}, Image1, Place{lbTermine, 1}, Image2},
            Place{FButton2, 0, Qt::AlignHCenter}}
        .dispose(FLyTermine);

    // Made after the buttons, so that the window's focus starts on them, but shown above them.
    FLbLogiciel = nouveauTexte(Rectangle1, QStringLiteral("lbLogiciel"), QString(), 16, true, design::GRIS_FONCE);
    FLbLogiciel->setElision(true);
    FLbTaille = nouveauTexte(Rectangle1, QStringLiteral("lbTaille"), QString(), 14, false, design::GRIS_TEXTE);
    // Filled from the release list and the answer, never from the tables: a language change keeps them.
    fenetres::marqueTexteDuFlux(FLbLogiciel);
    fenetres::marqueTexteDuFlux(FLbTaille);
    FImgClose = nouvelleImage(Rectangle1, QStringLiteral("imgClose"), QStringLiteral("fermerbleu"), 24, 24);
    FImgClose->setCursor(Qt::PointingHandCursor);
    // The two states take turns in one place.
    auto *vEtats = new QGridLayout;
    vEtats->setContentsMargins(0, 0, 10, 0);
    vEtats->addWidget(FLyDownload, 0, 0);
    vEtats->addWidget(FLyTermine, 0, 0);
    Colonne{Marges{30, 20, 20, 24}, Espacement{14}, Ligne{Espacement{12}, Place{FLbLogiciel, 1}, FLbTaille, FImgClose},
            Place{vEtats, 1}}
        .dispose(Rectangle1);

    connect(FBtAnnuler, &QPushButton::clicked, this, &TfrmDownload::AnnulerTelechargementClick);
    connect(FButton2, &QPushButton::clicked, this, &TfrmDownload::LancerInstallationClick);
    connect(clics(FImgClose), &TSurveillantClic::clicked, this, &TfrmDownload::imgCloseClick);
    nommeControle(FImgClose, [] { return lb_fermer; });
    connect(&FTransfert, &TTelechargement::debut, this, &TfrmDownload::IdHTTPWorkBegin);
    connect(&FTransfert, &TTelechargement::progression, this, &TfrmDownload::IdHTTPWork);
    connect(&FTransfert, &TTelechargement::termine, this, &TfrmDownload::IdHTTPWorkEnd);
    // Nothing shown yet: a layer shown now would be laid out, and its fonts loaded, while the window
    // is hidden, at the hub's start.
    remetAZero();
}

void TfrmDownload::afficheEtat(const QString &pStatut, const QString &pBouton, int pTag)
{
    FLbStatus->setText(pStatut);
    FBtAnnuler->setText(pBouton);
    FBtAnnuler->setProperty("Tag", pTag);
}

void TfrmDownload::afficheEchec()
{
    // Nothing is offered to install; the window only closes.
    FProgressBar->setValue(0);
    FLyTermine->hide();
    FLyDownload->show();
    afficheEtat(lb_telechargementechoue, lb_fermer, TAG_FERMER);
}

void TfrmDownload::initForm()
{
    FLyDownload->show();
    remetAZero();
}

void TfrmDownload::remetAZero()
{
    // An empty bar: a range of 0..0 would be drawn by Qt as "busy".
    FProgressBar->setRange(0, 1);
    FProgressBar->setValue(0);
    FLyTermine->hide();
    FLbLogiciel->clear();
    FLbTaille->clear();
    afficheEtat(lb_telechargementenattente, lb_fermer, TAG_FERMER);
}

QString TfrmDownload::texteTaille(qint64 pOctets, int pLangue)
{
    if (pOctets <= 0)
        return {};
    const QString *const vUnites[] = {&lb_octets, &lb_kiloOctets, &lb_megaOctets, &lb_gigaOctets};
    std::size_t vUnite = 0;
    double vValeur = static_cast<double>(pOctets);
    while (vValeur >= 1024 && vUnite + 1 < std::size(vUnites)) {
        vValeur /= 1024;
        ++vUnite;
    }
    QLocale vLocale(getCodeLangue(pLangue).toLower());
    vLocale.setNumberOptions(QLocale::OmitGroupSeparator);
    // A tenth only where it tells something: "1,5 Mo", but "5 Mo" and "15 Mo".
    const qint64 vDixiemes = std::llround(vValeur * 10);
    const QString vNombre = vValeur >= 10 || vDixiemes % 10 == 0 ? vLocale.toString(std::llround(vValeur))
                                                                 : vLocale.toString(vDixiemes / 10.0, 'f', 1);
    return vUnites[vUnite]->arg(vNombre);
}

void TfrmDownload::InitialisationDownload(const QString &pUrlFichierATelecharger, const QString &pDestination,
                                          const TLogicielATelecharger &pLogiciel)
{
    FEnCoursDeTelechargement = false;
    FInstallationPaquet = false;
    FTelechargementAnnule = false;
    FDestination = pDestination;
    FTailleTotale = 0;
    FTailleEnCours = 0;
    FUrlFichierATelecharger = pUrlFichierATelecharger;
    FLogiciel = pLogiciel;
    FLbLogiciel->setText(pLogiciel.nom);
    FLbTaille->clear();
}

bool TfrmDownload::DownloadFichier()
{
    afficheEtat(lb_telechargementencours, lb_annuler, TAG_ANNULER);
    // Every start ends with one IdHTTPWorkEnd, also when the transfer cannot begin.
    FTransfert.demarre(QUrl(FUrlFichierATelecharger), FDestination, FLogiciel.sha256);
    return FTransfert.enCours();
}

void TfrmDownload::IdHTTPWorkBegin(qint64 pTailleTotale, qint64 pDejaRecus)
{
    FEnCoursDeTelechargement = true;
    FTailleTotale = std::max<qint64>(pTailleTotale, 0);
    // A download that continues an interrupted one shows the part already there from the start.
    FTailleEnCours = std::max<qint64>(pDejaRecus, 0);
    afficheProgression(FTailleEnCours);
    // The release list gives no size: the server's answer does, when it announces one.
    const TParametres *vParametres = globaux().parametres;
    FLbTaille->setText(texteTaille(FTailleTotale, vParametres ? vParametres->langue() : LANGUE_EN));
}

void TfrmDownload::IdHTTPWork(qint64 pTailleEnCours)
{
    FTailleEnCours = pTailleEnCours;
    afficheProgression(FTailleEnCours);
}

void TfrmDownload::afficheProgression(qint64 pOctets)
{
    if (FTailleTotale <= 0) {
        // No size announced: a busy bar, full once the transfer has ended.
        FProgressBar->setRange(0, FEnCoursDeTelechargement ? 0 : 1);
        FProgressBar->setValue(FEnCoursDeTelechargement ? 0 : 1);
        return;
    }
    // The bar counts in int: sizes beyond 2 GiB are shown in coarser steps.
    int vDecalage = 0;
    while ((FTailleTotale >> vDecalage) > INT_MAX)
        ++vDecalage;
    FProgressBar->setRange(0, static_cast<int>(FTailleTotale >> vDecalage));
    FProgressBar->setValue(static_cast<int>(std::min(pOctets, FTailleTotale) >> vDecalage));
}

void TfrmDownload::IdHTTPWorkEnd(TIssueTelechargement pIssue)
{
    FEnCoursDeTelechargement = false;
    FTelechargementAnnule = false;
    switch (pIssue) {
    case TIssueTelechargement::Reussi: {
        FTailleEnCours = FTailleTotale;
        afficheProgression(FTailleTotale);
        // The keyboard's focus, on the button that goes, moves to the one the user now wants.
        const bool vFocusDedans = fond()->isAncestorOf(QApplication::focusWidget());
        FLyDownload->hide();
        FLyTermine->show();
        if (vFocusDedans)
            FButton2->setFocus(Qt::OtherFocusReason);
        break;
    }
    case TIssueTelechargement::Annule: afficheEtat(lb_telechargementannule, lb_fermer, TAG_FERMER); break;
    case TIssueTelechargement::Echoue:
        // The partial file is already gone; the reason is in the diagnostics.
        afficheEchec();
        // A full disk is the one cause the user can mend: say so, and where.
        if (FTransfert.disquePlein())
            boiteMessage::affiche(boiteMessage::TGenre::Erreur,
                                  lb_disquePlein.arg(QDir::toNativeSeparators(QFileInfo(FDestination).absolutePath())));
        break;
    }
}

void TfrmDownload::AnnulerTelechargementClick()
{
    switch (FBtAnnuler->property("Tag").toInt()) {
    case TAG_ANNULER: annuleLeTransfert(); break;
    case TAG_ANNULER_PAQUET:
        if (FInstallations)
            FInstallations->annuleInstallationPaquet(FLogiciel.xiocd);
        break;
    default: Q_EMIT fermeDemandee();
    }
}

void TfrmDownload::imgCloseClick()
{
    if (FTransfert.enCours())
        annuleLeTransfert();
    else if (FInstallationPaquet && FInstallations)
        FInstallations->annuleInstallationPaquet(FLogiciel.xiocd);
    else
        Q_EMIT fermeDemandee();
}

void TfrmDownload::suisInstallation(TInstallations *pInstallations)
{
    if (FInstallations == pInstallations)
        return;
    if (FInstallations)
        FInstallations->disconnect(this);
    FInstallations = pInstallations;
    if (!pInstallations)
        return;
    connect(pInstallations, &TInstallations::progressionPaquet, this, &TfrmDownload::progressionPaquet);
    connect(pInstallations, &TInstallations::etatPaquet, this, &TfrmDownload::etatPaquet);
    connect(pInstallations, &TInstallations::paquetTermine, this, &TfrmDownload::paquetTermine);
}

void TfrmDownload::afficheInstallationPaquet()
{
    FInstallationPaquet = true;
    const bool vFocusDedans = fond()->isAncestorOf(QApplication::focusWidget());
    // Busy until the package service tells how far it is.
    FProgressBar->setRange(0, 0);
    FProgressBar->setValue(0);
    FLyTermine->hide();
    FLyDownload->show();
    afficheEtat(lb_paquetEtatAttente, lb_annuler, TAG_ANNULER_PAQUET);
    if (vFocusDedans)
        FBtAnnuler->setFocus(Qt::OtherFocusReason);
}

void TfrmDownload::progressionPaquet(const QString &pXiocd, int pPourcent)
{
    if (!FInstallationPaquet || pXiocd != FLogiciel.xiocd)
        return;
    FProgressBar->setRange(0, pPourcent < 0 ? 0 : 100);
    FProgressBar->setValue(std::clamp(pPourcent, 0, 100));
}

void TfrmDownload::etatPaquet(const QString &pXiocd, const QString &pTexte)
{
    if (FInstallationPaquet && pXiocd == FLogiciel.xiocd && !pTexte.isEmpty())
        FLbStatus->setText(pTexte);
}

void TfrmDownload::paquetTermine(const QString &pXiocd, bool pReussi, const QString &pMessage)
{
    if (!FInstallationPaquet || pXiocd != FLogiciel.xiocd)
        return;
    FInstallationPaquet = false;
    FProgressBar->setRange(0, 1);
    FProgressBar->setValue(pReussi ? 1 : 0);
    // The running hub is not the one installed: the new release starts next time.
    const QString vMessage = pReussi && FLogiciel.estLeHub() ? lb_hubPaquetInstalle : pMessage;
    afficheEtat(vMessage, lb_fermer, TAG_FERMER);
    // A failure, which tells what to do, is also shown in a box the user can copy from; a
    // cancellation the user asked for needs no box.
    if (!pReussi && pMessage != lb_paquetAnnule)
        boiteMessage::affiche(boiteMessage::TGenre::Erreur, vMessage);
}

void TfrmDownload::annuleLeTransfert()
{
    FEnCoursDeTelechargement = false;
    FTelechargementAnnule = true;
    FTransfert.annule();
}

void TfrmDownload::LancerInstallationClick()
{
    // Only a complete, verified file is ever offered; check again that it is still there.
    if (!QFileInfo(FDestination).isFile()) {
        afficheEchec();
        return;
    }
    const QString vDossier = QFileInfo(FDestination).absolutePath();
    const TGenreInstallateur vGenre = genreDuFichier(FDestination);
    if (vGenre == TGenreInstallateur::PaquetDeb || vGenre == TGenreInstallateur::PaquetRpm) {
        // The system's package service installs it, the hub's own release too; the window stays
        // to show how it goes.
        afficheInstallationPaquet();
        Q_EMIT installationDemandee(FLogiciel, FDestination);
        return;
    }
    if (FLogiciel.estLeHub()) {
        // The hub's own release, too, is run only when it is a program.
        if (!estExecutable(vGenre)) {
            TInstallations::signaleRefus(vGenre, FDestination);
            afficheEchec();
            return;
        }
        TReussite vLance = plateforme::rendExecutable(FDestination);
        if (vLance)
            vLance = plateforme::demarreProgrammeDetache(FDestination, vDossier);
        if (vLance) {
            // The installer replaces the hub: the hub ends, its destroy handler saving the settings.
            QCoreApplication::exit(0);
            return;
        }
        // The hub stays: quitting would leave the user with neither the hub nor its new release.
        qCWarning(lcInstall) << "the hub's installer cannot start:" << vLance.message();
        afficheEchec();
        return;
    }
    Q_EMIT installationDemandee(FLogiciel, FDestination);
}
