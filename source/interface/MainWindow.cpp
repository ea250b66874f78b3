#include "MainWindow.h"

#include "Applications.h"
#include "Assertion.h"
#include "Controles.h"
#include "ControleurPages.h"
#include "Design.h"
#include "DiagnosticDemarrage.h"
#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "FenetresLoginUser.h"
#include "Frm_Translation.h"
#include "Globaux.h"
#include "IconeZoneNotification.h"
#include "ImageDistante.h"
#include "JournalInterface.h"
#include "JournalDemarrage.h"
#include "Langues.h"
#include "LanguesDesFlux.h"
#include "LibelleMultilangue.h"
#include "ListesReference.h"
#include "LogicielsJson.h"
#include "LogicielsXml.h"
#include "LoginUser.h"
#include "MessagesCatalogue.h"
#include "NotificationsZelvo.h"
#include "PanneauEchelle.h"
#include "PaysDuCompte.h"
#include "Parametres.h"
#include "PopupBurger.h"
#include "PopupUser.h"
#include "PushNewsJson.h"
#include "Settings.h"
#include "Translation.h"
#include "Utilitaires.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include <utility>

namespace {

// The code the feeds' texts are read in for the language pLangue: the catalogue's and the news'
// together, one maker's feeds in the same languages.
QString codeDesTextes(int pLangue)
{
    return getCodeDesTextes(TParametres::getLangueForDescription(pLangue), [](const QString &pCode) {
        const TGlobaux &vGlobaux = globaux();
        if (vGlobaux.logicielsJson && estCeQueLaLangueEstPresente(*vGlobaux.logicielsJson, pCode))
            return true;
        if (!vGlobaux.pushNewsJson)
            return false;
        const auto &vNews = vGlobaux.pushNewsJson->listeNewsJson;
        return std::any_of(vNews.cbegin(), vNews.cend(), [&pCode](const auto &pNews) {
            return estCeQueLaLangueEstPresente(pNews->titres(), pCode) ||
                   estCeQueLaLangueEstPresente(pNews->descriptions(), pCode);
        });
    });
}
constexpr int INTERVALLE_REFRESH_MS = 300000;
const QString LIBELLE_LOGICIEL = QStringLiteral("Zelvo Digital Tools Hub");
const QString CODE_LOGICIEL = QStringLiteral("ZELVOORLIMO");
constexpr QRgb COULEUR_PRINCIPALE = 0xFF6076B0;
constexpr QRgb COULEUR_SECONDAIRE = 0xFF2A2A2A;
constexpr int ICONES_BLEUES = 1;
} // namespace

TfrmMain::TfrmMain(const QStringList &pArguments, QWidget *pParent) : QWidget(pParent), FArguments(pArguments)
{
    setObjectName(QStringLiteral("frmMain"));
    construitFenetre();
    demarrage::marque("main window built");
    FormCreate();
    demarrage::marque("FormCreate");
    TDiagnosticDemarrage::installeSiDemande(this);
}

TfrmMain::~TfrmMain()
{
    FormDestroy();
}

void TfrmMain::construitFenetre()
{
    setWindowTitle(LIBELLE_LOGICIEL);
    setWindowIcon(QIcon(design::icone(QStringLiteral("zelvo"))));
    design::couleurFond(this, design::GRIS_MENU);
    resize(design::LARGEUR, design::HAUTEUR);
    // The design scales with the window; below three quarters of its size the texts of the menu
    // and of the cards grow too small to read and the elided ones lose their words.
    setMinimumSize(design::LARGEUR * 3 / 4, design::HAUTEUR * 3 / 4);

    // lyScaled holds the whole design; pages and floating panels join its one grid cell.
    FScaled = new TPanneauEchelle(QSize(design::LARGEUR, design::HAUTEUR), this);
    FScaled->setObjectName(QStringLiteral("lyScaled"));
    FScaled->setFont(design::police(14));
    auto *vGrille = nouvelleGrille(FScaled);

    auto *vPrincipal = new QWidget(FScaled);
    vPrincipal->setObjectName(QStringLiteral("lyPrincipal"));
    auto *vColonne = nouvelleColonne(vPrincipal, 0);
    vColonne->addWidget(construitEntete(vPrincipal));

    FBody = new TCalque(vPrincipal);
    FBody->setObjectName(QStringLiteral("lyBody"));
    design::couleurFond(FBody, QColor(255, 255, 255, 178));
    nouvelleGrille(FBody);
    vColonne->addWidget(FBody, 1);
    vGrille->addWidget(vPrincipal, 0, 0);

    // Template pictures that the pages copy: never shown themselves.
    auto *lyImageTemp = new TCalque(this);
    lyImageTemp->setObjectName(QStringLiteral("lyImageTemp"));
    for (const char *vNom : {"imgTuto", "imgMore", "imgFamilleDesktop", "imgFamilleSmartphone", "imgFamilleWeb",
                             "imgVueCard", "imgVueListe", "imgAll", "imgSupprimerFiltre", "imgLogoZelvo"}) {
        const QString vNomImage = QString::fromLatin1(vNom);
        nouvelleImage(lyImageTemp, vNomImage, vNomImage.mid(3).toLower(), 32, 32);
    }

    FTimerRefresh = new QTimer(this);
    FTimerRefresh->setObjectName(QStringLiteral("TimerRefresh"));
    // ZELVO_INTERVALLE_REFRESH_MS shortens it for the tests that stop the hub during a refresh.
    const int vIntervalle = qEnvironmentVariableIntValue("ZELVO_INTERVALLE_REFRESH_MS");
    FTimerRefresh->setInterval(vIntervalle > 0 ? vIntervalle : INTERVALLE_REFRESH_MS);
    connect(FTimerRefresh, &QTimer::timeout, this, &TfrmMain::RefreshTimer);

    construitIconeZoneNotification();
    construitNotificationCenter();

    // Escape closes the pop-up or dialog in front, as its own close would; with none, it leaves
    // the detail page as its back arrow does, and so does Backspace. A text field keeps its
    // Backspace: it takes the key before any shortcut.
    auto *vEchap = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    vEchap->setObjectName(QStringLiteral("raccourciEchap"));
    connect(vEchap, &QShortcut::activated, this, [] {
        IControleurPages *vInterface = controleurPages();
        ZELVO_ASSERT(vInterface, return);
        if (!vInterface->fermeLaFenetreDeDevant())
            vInterface->quitteLaPageDeDetail();
    });
    auto *vRetour = new QShortcut(QKeySequence(Qt::Key_Backspace), this);
    vRetour->setObjectName(QStringLiteral("raccourciRetour"));
    connect(vRetour, &QShortcut::activated, this, [] {
        IControleurPages *vInterface = controleurPages();
        ZELVO_ASSERT(vInterface, return);
        vInterface->quitteLaPageDeDetail();
    });
}

void TfrmMain::construitIconeZoneNotification()
{
    // Several trays open the menu on a click instead of activating the icon: the menu alone must
    // lead back to the window, and out of the hub.
    FPopupMenu1 = new QMenu(this);
    FPopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Unnamed: their texts are messages, which the translation walk of named controls would
    // otherwise collect and overwrite.
    FActionOuvrir = FPopupMenu1->addAction(QString());
    connect(FActionOuvrir, &QAction::triggered, this, &TfrmMain::afficheAuPremierPlan);
    FActionQuitter = FPopupMenu1->addAction(QString());
    connect(FActionQuitter, &QAction::triggered, this, [] {
        IControleurPages *vInterface = controleurPages();
        ZELVO_ASSERT(vInterface, return);
        vInterface->quitteLeHub();
    });
    traduitPopupMenu1();

    FTrayIcon = new TIconeZoneNotification(windowIcon(), LIBELLE_LOGICIEL, FPopupMenu1, this);
    FTrayIcon->setObjectName(QStringLiteral("nTrayIcon1"));
    connect(FTrayIcon, &TIconeZoneNotification::activated, this, [this](QSystemTrayIcon::ActivationReason pRaison) {
        if (pRaison == QSystemTrayIcon::Trigger)
            nTrayIcon1Click();
        else if (pRaison == QSystemTrayIcon::DoubleClick)
            nTrayIcon1DblClick();
    });
    connect(FTrayIcon, &TIconeZoneNotification::afficheeChangee, this, [this](bool pAffichee) {
        // No controller while the hub ends: the tray may still speak as it goes.
        if (pAffichee && FInterface)
            FInterface->zoneDeNotificationApparue();
    });
}

void TfrmMain::traduitPopupMenu1()
{
    FActionOuvrir->setText(lb_zoneNotificationOuvrir);
    FActionQuitter->setText(lb_zoneNotificationQuitter);
}

QWidget *TfrmMain::construitEntete(QWidget *pParent)
{
    auto *lyHeader = new TCalque(pParent);
    lyHeader->setObjectName(QStringLiteral("lyHeader"));
    lyHeader->setFixedHeight(design::HAUTEUR_ENTETE);
    auto *vColonne = nouvelleColonne(lyHeader, 0);

    auto *lyTitre = new TRectangle(lyHeader);
    lyTitre->setObjectName(QStringLiteral("lyTitre"));
    lyTitre->setRemplissage(design::BLEU_ZELVO);
    lyTitre->setFixedHeight(50);
    auto *vLigneTitre = nouvelleLigne(lyTitre, 0);

    auto *lyHome = new TCalque(lyTitre);
    lyHome->setObjectName(QStringLiteral("lyHome"));
    lyHome->setTag(2);
    lyHome->setFixedWidth(200);
    auto *vLigneHome = new QHBoxLayout(lyHome);
    vLigneHome->setContentsMargins(14, 10, 0, 10);
    vLigneHome->setSpacing(14);
    auto *imgHome = nouvelleImage(lyHome, QStringLiteral("imgHome"), QStringLiteral("menu"), 30, 30);
    imgHome->setCursor(Qt::PointingHandCursor);
    vLigneHome->addWidget(imgHome);
    vLigneHome->addWidget(nouvelleImage(lyHome, QStringLiteral("Image2"), QStringLiteral("logo-blanc"), 120, 30));
    vLigneHome->addStretch();
    connect(clics(imgHome), &TSurveillantClic::clicked, this, [] { controleurPages()->afficheFormPopupBurger(); });
    connect(clics(lyHome), &TSurveillantClic::clicked, this, [this, lyHome] { selectLayout(lyHome); });
    // The area around the menu icon answers the mouse only: as a stop for Tab it would ring the
    // logo, and the menu entry "Tutoriels" already leads there from the keyboard.
    clics(lyHome)->setActivable(false);
    nommeControle(imgHome, [] { return lb_menu; });
    vLigneTitre->addWidget(lyHome);

    auto *lbTitre = nouveauTexte(lyTitre, QStringLiteral("lbTitre"), QStringLiteral("Zelvo Software Hub"), 32, false,
                                 design::BLANC);
    lbTitre->setAlignment(Qt::AlignCenter);
    vLigneTitre->addWidget(lbTitre, 1);

    FBtTrads = new QPushButton(QStringLiteral("Traductions"), lyTitre);
    FBtTrads->setObjectName(QStringLiteral("btTrads"));
    connect(FBtTrads, &QPushButton::clicked, this, [this] {
        if (TFrm_Translation *vEditeur = TFenetresDuProgramme::editeurTraductions())
            vEditeur->affiche(*FTranslation);
    });
    vLigneTitre->addWidget(FBtTrads);

    auto *lyUser = new TCalque(lyTitre);
    lyUser->setObjectName(QStringLiteral("lyUser"));
    lyUser->setFixedWidth(200);
    lyUser->setCursor(Qt::PointingHandCursor);
    auto *vLigneUser = new QHBoxLayout(lyUser);
    vLigneUser->setContentsMargins(0, 6, 14, 6);
    vLigneUser->setSpacing(10);
    auto *vTextesUser = new QVBoxLayout;
    vTextesUser->setSpacing(0);
    FInitiales = nouveauTexte(lyUser, QStringLiteral("lbInitiales"), QString(), 11, true, design::BLANC);
    FInitiales->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FSociete = nouveauTexte(lyUser, QStringLiteral("lbSociete"), QString(), 11, false, design::BLANC);
    FSociete->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FInitiales->setElision(true);
    FSociete->setElision(true);
    vTextesUser->addWidget(FInitiales);
    vTextesUser->addWidget(FSociete);
    vLigneUser->addLayout(vTextesUser, 1);
    vLigneUser->addWidget(nouvelleImage(lyUser, QStringLiteral("imgUser"), QStringLiteral("utilisateur"), 30, 30));
    connect(clics(lyUser), &TSurveillantClic::clicked, this, [] { controleurPages()->afficheFormPopupUser(); });
    nommeControle(lyUser, [this] {
        return FInitiales->text().isEmpty() ? lb_compte : QStringLiteral("%1, %2").arg(lb_compte, FInitiales->text());
    });
    vLigneTitre->addWidget(lyUser);
    vColonne->addWidget(lyTitre);

    auto *lyMenu = new TRectangle(lyHeader);
    lyMenu->setObjectName(QStringLiteral("lyMenu"));
    lyMenu->setRemplissage(design::BLANC);
    lyMenu->setFixedHeight(49);
    auto *vOmbre = new QGraphicsDropShadowEffect(lyMenu);
    vOmbre->setBlurRadius(8);
    vOmbre->setOffset(0, 2);
    vOmbre->setColor(QColor(0, 0, 0, 60));
    lyMenu->setGraphicsEffect(vOmbre);
    auto *vLigneMenu = nouvelleLigne(lyMenu, 0);
    auto *lyMenuCentre = new TCalque(lyMenu);
    lyMenuCentre->setObjectName(QStringLiteral("lyMenuCentre"));
    auto *vEntrees = nouvelleLigne(lyMenuCentre, 0);
    const auto vPoint = [lyMenuCentre, vEntrees](const QString &pNom) {
        auto *vSeparateur = nouveauTexte(lyMenuCentre, pNom, QStringLiteral("•"), 16, false, design::GRIS_TEXTE);
        vEntrees->addWidget(vSeparateur);
    };
    FBtApplications = ajouteEntreeMenu(lyMenuCentre, QStringLiteral("btApplications"), QStringLiteral("Logiciels"), 1,
                                       QStringLiteral("rectApps"), FRectApps);
    vPoint(QStringLiteral("lbPoint1"));
    ajouteEntreeMenu(lyMenuCentre, QStringLiteral("btTutoriels"), QStringLiteral("Tutoriels"), 2,
                     QStringLiteral("rectTutos"), FRectTutos);
    vPoint(QStringLiteral("lbPoint2"));
    ajouteEntreeMenu(lyMenuCentre, QStringLiteral("btActualites"), QStringLiteral("Actualités"), 7,
                     QStringLiteral("rectActualites"), FRectActualites);
    vPoint(QStringLiteral("lbPoint3"));
    ajouteEntreeMenu(lyMenuCentre, QStringLiteral("btProjets"), QStringLiteral("Mon Espace Projets"), 3,
                     QStringLiteral("rectProjets"), FRectProjets);
    vLigneMenu->addStretch();
    vLigneMenu->addWidget(lyMenuCentre);
    vLigneMenu->addStretch();
    vColonne->addWidget(lyMenu);
    vColonne->addStretch();
    return lyHeader;
}

TTexte *TfrmMain::ajouteEntreeMenu(QWidget *pParent, const QString &pNom, const QString &pTexte, int pTag,
                                   const QString &pNomSouligne, TRectangle *&pSouligne)
{
    auto *vEntree = nouveauTexte(pParent, pNom, pTexte, 16, false, design::GRIS_TEXTE);
    vEntree->setTag(pTag);
    vEntree->setFixedWidth(200);
    vEntree->setAlignment(Qt::AlignCenter);
    vEntree->setCursor(Qt::PointingHandCursor);
    // The underline lies over the label's bottom edge and lets clicks through to it.
    auto *vDisposition = nouvelleColonne(vEntree, 0);
    pSouligne = new TRectangle(vEntree);
    pSouligne->setObjectName(pNomSouligne);
    pSouligne->setAttribute(Qt::WA_TransparentForMouseEvents);
    pSouligne->setContour(design::BLANC, 2, Qt::BottomEdge);
    vDisposition->addWidget(pSouligne);
    connect(clics(vEntree), &TSurveillantClic::clicked, this, [this, vEntree] { selectLayout(vEntree); });
    qobject_cast<QHBoxLayout *>(pParent->layout())->addWidget(vEntree);
    return vEntree;
}

bool TfrmMain::focusNextPrevChild(bool pSuivant)
{
    // The panel in front: the last one shown over the design, its ring aside.
    QWidget *vDevant = nullptr;
    const QObjectList vPanneaux = FScaled->children();
    for (auto vPanneau = vPanneaux.crbegin(); vPanneau != vPanneaux.crend() && !vDevant; ++vPanneau) {
        auto *vWidget = qobject_cast<QWidget *>(*vPanneau);
        if (vWidget && vWidget->isVisibleTo(FScaled) && !vWidget->testAttribute(Qt::WA_TransparentForMouseEvents))
            vDevant = vWidget;
    }
    if (!vDevant || vDevant->objectName() == QLatin1String("lyPrincipal"))
        return QWidget::focusNextPrevChild(pSuivant);
    QWidget *vDepart = focusWidget() && vDevant->isAncestorOf(focusWidget()) ? focusWidget() : vDevant;
    QWidget *vControle = vDepart;
    do {
        vControle = pSuivant ? vControle->nextInFocusChain() : vControle->previousInFocusChain();
        if (vDevant->isAncestorOf(vControle) && (vControle->focusPolicy() & Qt::TabFocus) && vControle->isVisible() &&
            vControle->isEnabled()) {
            vControle->setFocus(pSuivant ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (vControle != vDepart);
    return true;
}

void TfrmMain::resizeEvent(QResizeEvent *pEvent)
{
    QWidget::resizeEvent(pEvent);
    FScaled->ajusteA(size());
}

void TfrmMain::FormCreate()
{
    if (auto *lyImageTemp = findChild<QWidget *>(QStringLiteral("lyImageTemp")))
        lyImageTemp->hide();

    TGlobaux &vGlobaux = globaux();
    vGlobaux.connexionInternet = testConnexionInternet();
    demarrage::marque("connection tested");
    // The sign-in controller reads the stored account before anything else needs it.
    FLoginUser = std::make_unique<TLoginUser>(CODE_LOGICIEL, LIBELLE_LOGICIEL, effectiveWinId(), COULEUR_PRINCIPALE,
                                              COULEUR_SECONDAIRE, ICONES_BLEUES, QString(), LANGUE_FR,
                                              [this] { initAfterProtect(); });
    FLoginUser->setVue(std::make_unique<TFenetresLoginUser>(*FLoginUser, this));
    vGlobaux.loginUser = FLoginUser.get();
    // The catalogue chooses its file from the stored account's country.
    paysducompte::definitSourcePaysCompte([this] { return FLoginUser->clientLocal()->Pays; });
    paysducompte::definitSourceIndexPays(indexDuPays);
    FParametres = std::make_unique<TParametres>();
    vGlobaux.parametres = FParametres.get();
    // The catalogue, its release list and the snapshot start empty: the window never waits for
    // the network. The interface controller fills them from the kept copies and the feeds.
    FLogicielsJson = std::make_unique<TLogicielsJson>(false);
    vGlobaux.logicielsJson = FLogicielsJson.get();
    FLogicielsXml = std::make_unique<TLogicielsXml>();
    vGlobaux.logicielsXml = FLogicielsXml.get();
    FLogicielsJsonSnapshot = std::make_unique<TLogicielsJson>(false);
    vGlobaux.logicielsJsonSnapshot = FLogicielsJsonSnapshot.get();
    // Empty too: the interface controller fetches it off this thread.
    FPushNewsJson = std::make_unique<TPushNewsJson>(false);
    vGlobaux.pushNewsJson = FPushNewsJson.get();
    FInterface = IControleurPrincipal::cree(this);
    FListeImagesCache = std::make_unique<QStringList>();
    vGlobaux.listeImagesCache = FListeImagesCache.get();
    FNotifications = std::make_unique<TNotificationsZelvo>();
    vGlobaux.notifications = FNotifications.get();
    FTranslation = std::make_unique<TTranslation>();
    vGlobaux.translation = FTranslation.get();
    // The account's lists (countries, trades, functions) show the catalogue's texts.
    setTexteMessage(texteDuMessage);
    // The catalogue's texts show in the settings' language, or in the one the feeds fall back to.
    definitSourceCodeLangue([this] { return codeDesTextes(FParametres->langue()); });

    demarrage::marque("FormCreate objects");
    FInterface->chargeAuDemarrage();
    FInterface->rechargeNews();
    FTimerRefresh->start();
}

void TfrmMain::setVisible(bool pVisible)
{
    if (pVisible && !isVisible() && !FDansFormShow) {
        FDansFormShow = true;
        FMasqueePendantFormShow = false;
        FormShow();
        FDansFormShow = false;
        if (FMasqueePendantFormShow)
            return;
    } else if (!pVisible && FDansFormShow) {
        FMasqueePendantFormShow = true;
    }
    QWidget::setVisible(pVisible);
}

void TfrmMain::FormShow()
{
    FTranslation->rechargeLesTables(getRepertoireApplication() + QStringLiteral("res/traductions/"));
    demarrage::marque("translation tables");
    if (!FInterface->backAppToLife()) {
        FParametres->readParametres();
        for (const QString &vArgument : std::as_const(FArguments)) {
            if (estArgumentMini(vArgument))
                FInterface->fermePourMinimiser();
        }
        demarrage::marque("settings read");
        appliqueLaLangue(FParametres->langue());
        demarrage::marque("language applied");
        // Never waits: a sign-in window opens modal over this one, which fills meanwhile.
        FLoginUser->protect();
        if (FLoginUser->vue() && FLoginUser->vue()->estOuverte()) {
            // The account, its language and the news meant for it are known once the user is
            // through the sign-in window: the first page is chosen then. The software page waits
            // behind the window meanwhile.
            FPremierePageApresConnexion = true;
            FInterface->selectLayoutFromMain(FBtApplications);
        } else {
            preInitForm();
        }
        demarrage::marque("protect + first page");
        initForm();
        demarrage::marque("initForm");
    }
    FInterface->setBackAppToLife(false);
}

void TfrmMain::preInitForm()
{
    FInterface->afficheMiseAJourDuHub(false);
    // The catalogue comes off this thread: the hub's own release is looked at once it is shown.
    FInterface->quandLeCatalogueEstLa([this] { annonceMiseAJourDuHub(); });
    if (FInterface->newsChargees()) {
        choisitPremierePage();
        return;
    }
    // The window never waits for the feed: the software page shows meanwhile, and the choice is
    // made when the feed lands, unless the user has gone elsewhere by then.
    FInterface->selectLayoutFromMain(FBtApplications);
    const int vNavigations = FInterface->navigations();
    FInterface->quandLesNewsSontLa([this, vNavigations] {
        if (FInterface->navigations() == vNavigations)
            choisitPremierePage();
        else
            FParametres->setPremierLancement(false);
    });
}

void TfrmMain::choisitPremierePage()
{
    // A news item due comes first; on a first launch, closing it opens the settings.
    if (FPushNewsJson && FPushNewsJson->estCeQuIlYAUneNewsAAfficher()) {
        FInterface->setNewsEnCours(nullptr);
        FInterface->afficheFormNews();
        return;
    }
    // A settings page with nothing to show never opens the first launch.
    const bool vPageParametres = lesFenetres().frmSettings && lesFenetres().frmSettings->aUnContenu();
    if (FParametres->premierLancement() && vPageParametres) {
        if (TfrmPopupBurger *vBurger = lesFenetres().frmPopupBurger)
            FInterface->selectLayoutFromMain(vBurger->fond()->findChild<TCalque *>(QStringLiteral("lyParametre")));
        FParametres->setPremierLancement(false);
        return;
    }
    FParametres->setPremierLancement(false);
    if (!lesFenetres().frmApplications || !lesFenetres().frmApplications->estPrete())
        FInterface->selectLayoutFromMain(FBtApplications);
}

void TfrmMain::initForm()
{
    setWindowTitle(QStringLiteral("%1 - v.%2").arg(lb_zelvoSoftwareHub, getVersionApplication(4)));
    afficheTextesDuCompte();
    // Shown now if a tray is there, else as soon as the panel brings one.
    FTrayIcon->show();
    // Shown to translators only (ZELVO_TRADUCTEUR=1).
    FBtTrads->setVisible(TFrm_Translation::estModeTraducteur());
}

QString TfrmMain::texteCapitalise(const QString &pTexte)
{
    const QString vTexte = pTexte.trimmed();
    if (vTexte.isEmpty())
        return vTexte;
    const QLocale vLocale = QLocale::system();
    return vLocale.toUpper(vTexte.left(1)) + vLocale.toLower(vTexte.mid(1));
}

void TfrmMain::afficheTextesDuCompte(const QString &pNom, const QString &pPrenom, const QString &pSociete,
                                     const QString &pMail)
{
    const QString vNom = QStringLiteral("%1 %2").arg(texteCapitalise(pNom), texteCapitalise(pPrenom));
    const QString vMail = pMail.trimmed().toLower();
    FInitiales->setText(vNom);
    FSociete->setText(texteCapitalise(pSociete));
    if (TfrmPopupUser *vPopup = lesFenetres().frmPopupUser) {
        vPopup->lbInitiales()->setText(vNom);
        vPopup->lbEmail()->setText(vMail);
    }
}

bool TfrmMain::estArgumentMini(const QString &pArgument)
{
    return pArgument.compare(QLatin1String("MINI"), Qt::CaseInsensitive) == 0;
}

void TfrmMain::closeEvent(QCloseEvent *pEvent)
{
    if (FormCloseQuery()) {
        pEvent->accept();
        // This is the main window: closing it ends the program. exit(), not quit(): quit() would
        // ask every window to close again, and this one has already answered.
        QCoreApplication::exit(0);
    } else {
        pEvent->ignore();
    }
}

bool TfrmMain::FormCloseQuery()
{
    FParametres->saveParametres();
    if (FParametres->statusFermer() != 1)
        return true;
    // Decided now, from the trays there now: the panel may have come or gone since the start.
    if (!FInterface->peutFermerPourMinimiser()) {
        // Nothing could bring the window back: the close ends the hub, as closing does when the
        // settings say so.
        qCInfo(lcInterface) << "no notification-area icon and no way back from a minimised window: closing quits";
        return true;
    }
    FInterface->fermePourMinimiser();
    return false;
}

void TfrmMain::FormDestroy()
{
    if (!FParametres)
        return;
    FTimerRefresh->stop();
    FParametres->saveParametres();
    arreteChargementsImages();

    // The freeing order of the program-wide objects.
    TGlobaux &vGlobaux = globaux();
    vGlobaux.logicielsJson = nullptr;
    FLogicielsJson.reset();
    vGlobaux.logicielsJsonSnapshot = nullptr;
    FLogicielsJsonSnapshot.reset();
    vGlobaux.logicielsXml = nullptr;
    FLogicielsXml.reset();
    vGlobaux.interface = nullptr;
    FInterface.reset();
    vGlobaux.pushNewsJson = nullptr;
    FPushNewsJson.reset();
    vGlobaux.notifications = nullptr;
    FNotifications.reset();
    vGlobaux.parametres = nullptr;
    FParametres.reset();
    vGlobaux.listeImagesCache = nullptr;
    FListeImagesCache.reset();
    setTexteMessage({});
    definitSourceCodeLangue({});
    vGlobaux.translation = nullptr;
    FTranslation.reset();
    paysducompte::reinitialise();
    vGlobaux.loginUser = nullptr;
    FLoginUser.reset();
}

void TfrmMain::initAfterProtect()
{
    // The language follows the signed-in user's country.
    FParametres->updateLangueFromPaysUserApresProtection(FLoginUser->positionPaysClientLocal());
    appliqueLaLangue(FParametres->langue());
    const bool vPremierePage = std::exchange(FPremierePageApresConnexion, false);
    // What the user is shown first is compared with what comes later: the snapshot follows the
    // catalogue loaded for the account.
    const auto vPrendsLeSnapshot = [this] {
        if (FLogicielsJsonSnapshot && FLogicielsJson)
            FLogicielsJsonSnapshot->Assign(*FLogicielsJson);
    };
    if (FLoginUser->deconnexionAPartirDeLInterface()) {
        // Another account may see other feeds: everything is loaded again for it, off this
        // thread; the first page shows at once and fills when they arrive.
        FInterface->rechargeCatalogue(vPrendsLeSnapshot);
        FInterface->rechargeNews();
        preInitForm();
        FLoginUser->setDeconnexionAPartirDeLInterface(false);
    } else if (vPremierePage) {
        // The catalogue was chosen before the account was known; the news are one feed for all,
        // sorted for the account when shown.
        FInterface->rechargeCatalogueSiLeCompteEnLitUnAutre(vPrendsLeSnapshot);
        preInitForm();
    }
}

void TfrmMain::appliqueLaLangue(int pLangue)
{
    // The filters were named in the language last applied, and the state filters with the
    // messages of that language: both are read before the messages change.
    // A language without tables shows in English: English is the language applied.
    pLangue = getLangueAffichee(pLangue);
    const QString vCodeAvant = codeDesTextes(FTranslation->language());
    const TTextesEtats vEtatsAvant = IControleurPrincipal::textesEtats();
    FParametres->setLangue(pLangue);
    FTranslation->TranslateLesMessages(pLangue);
    FTranslation->TranslateLesControls(pLangue);
    traduitPopupMenu1();
    FInterface->reetiquetteLesFiltres(vCodeAvant, vEtatsAvant, codeDesTextes(pLangue));
    // The controls take their designed texts again, empty for the account's: those are put back.
    afficheTextesDuCompte();
    FInterface->retraduitLesPages();
}

void TfrmMain::afficheTextesDuCompte()
{
    const TClient *vClient = FLoginUser ? FLoginUser->clientLocal() : nullptr;
    if (vClient)
        afficheTextesDuCompte(vClient->Nom, vClient->Prenom, vClient->Societe, vClient->Mail);
    else
        afficheTextesDuCompte(QString(), QString(), QString(), QString());
}

void TfrmMain::RefreshTimer()
{
    FInterface->refresh();
}

void TfrmMain::nTrayIcon1Click()
{
    FInterface->backToLife(this);
}

void TfrmMain::nTrayIcon1DblClick()
{
    FInterface->backToLife(this);
}

void TfrmMain::selectLayout(QObject *pControle)
{
    FInterface->selectLayoutFromMain(pControle);
}
