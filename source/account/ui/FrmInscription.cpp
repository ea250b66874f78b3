/*
 * Builds the three pages of the sign-up wizard on one shared base. The base constructor lays out
 * the step indicator, a sliding holder with the page frame, subtitle, a column for fields, and a
 * bottom row where the error label and the Next button share one cell; each step's constructor
 * then adds its own fields through champs(). On display, initForm colours the indicator from
 * FEtape, applies the message texts, refills the lists, hides the error and pre-fills from the
 * stored account on its first call only. Next validates that step's fields and either shows the
 * error or asks FLogin for the next page; Cancel goes back, and the getters read the fields
 * directly.
 */
#include "FrmInscription.h"

#include "ListesReference.h"
#include "LoginUser.h"
#include "Design.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QVBoxLayout>

using namespace pagesLogin;

namespace {

// Given to every field frame, both by nouveauCadreChamp and by nouveauChampEtape, so text fields
// and combo boxes line up at the same height.
constexpr int HAUTEUR_CHAMP = 34;
// Fill of the circles for steps not yet reached (see initForm).
const QColor GRIS_ETAPE(0xA0, 0xA8, 0xB8);

// Maps each key to its message text, keeping the keys' order so list entries follow it; no keys
// give an empty list.
QStringList textesDesMessages(const QStringList &pCles)
{
    QStringList vTextes;
    for (const QString &vCle : pCles)
        vTextes.append(texteMessage(vCle));
    return vTextes;
}

} // namespace

// ---- What the three steps share ----

TfrmInscriptionEtape::TfrmInscriptionEtape(TLoginUser &pLogin, int pEtape, const QString &pSousTitre)
    : TPageLoginUser(pLogin, QStringLiteral("frmInscriptionEtape%1").arg(pEtape),
                     QStringLiteral("lyFondFenetreInscriptionEtape%1").arg(pEtape), QSize(400, 600)),
      FEtape(pEtape)
{
    // The root fills cell 0,0 of the background grid and stacks the step indicator over the
    // sliding page in one column.
    auto *vRacine = new QWidget(fond());
    vRacine->setObjectName(QStringLiteral("lyRacine"));
    dispositionFond()->addWidget(vRacine, 0, 0);
    auto *vColonneRacine = nouvelleColonne(vRacine, 0);

    // The step indicator: three numbered circles joined by two bars, a caption under each.
    auto *lyEtapes = nouveauCalque(vRacine, QStringLiteral("lyEtapes"));
    // A fixed height keeps the page below at the same place on all three steps.
    lyEtapes->setFixedHeight(110);
    auto *vColonneEtapes = nouvelleColonne(lyEtapes, 8);
    vColonneEtapes->setContentsMargins(0, 22, 0, 0);
    auto *vCercles = new QHBoxLayout;
    // With captions 130 wide laid edge to edge, 47 = (130 - 36) / 2 puts each outer circle's
    // centre over its caption's centre: 47 + 18 = 65 = 130 / 2.
    vCercles->setContentsMargins(47, 0, 47, 0);
    vCercles->setSpacing(0);
    auto *vLegendes = new QHBoxLayout;
    vLegendes->setContentsMargins(0, 0, 0, 0);
    vLegendes->setSpacing(0);
    const QStringList vTextesLegendes{QStringLiteral("Données de connexion"), QStringLiteral("Informations client"),
                                      QStringLiteral("Informations société")};
    // Index i gives the circle "Rectangle(8+i)" numbered i+1, a bar "Rectangle(11+i)" after it,
    // and the caption "Label(4+i)"; FCercles, FNumeros and FLegendes end with 3 entries and
    // FBarres with 2, sizes initForm relies on.
    for (int vIndex = 0; vIndex < 3; ++vIndex) {
        auto *vCercle = new TRectangle(lyEtapes);
        vCercle->setObjectName(QStringLiteral("Rectangle%1").arg(8 + vIndex));
        vCercle->setFixedSize(36, 36);
        vCercle->setRayon(18);
        auto *vNumero = nouveauTexte(vCercle, QStringLiteral("Label%1").arg(1 + vIndex), QString::number(1 + vIndex),
                                     design::policeArial(16, true), Qt::white);
        vNumero->setAlignment(Qt::AlignCenter);
        nouvelleGrille(vCercle)->addWidget(vNumero, 0, 0);
        vCercles->addWidget(vCercle, 0, Qt::AlignVCenter);
        FCercles.append(vCercle);
        FNumeros.append(vNumero);
        // A bar only between two circles; stretch 1 lets the two bars share the width left, which
        // keeps the middle circle centred.
        if (vIndex < 2) {
            auto *vBarre = new TRectangle(lyEtapes);
            vBarre->setObjectName(QStringLiteral("Rectangle%1").arg(11 + vIndex));
            vBarre->setFixedHeight(4);
            vBarre->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            vCercles->addWidget(vBarre, 1, Qt::AlignVCenter);
            FBarres.append(vBarre);
        }
        auto *vLegende = nouveauTexte(lyEtapes, QStringLiteral("Label%1").arg(4 + vIndex), vTextesLegendes.at(vIndex),
                                      design::policeArial(13), design::GRIS_FONCE);
        vLegende->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        vLegende->setWordWrap(true);
        vLegende->setFixedWidth(130);
        // Stretches only between captions, so the first caption sits at the left edge and the last
        // at the right, under the outer circles.
        if (vIndex > 0)
            vLegendes->addStretch(1);
        vLegendes->addWidget(vLegende);
        FLegendes.append(vLegende);
    }
    vColonneEtapes->addLayout(vCercles);
    vColonneEtapes->addLayout(vLegendes);
    vColonneEtapes->addStretch(1);
    vColonneRacine->addWidget(lyEtapes);

    // The page proper, in a holder it slides in.
    FLyEtape = nouveauCalque(nullptr, QStringLiteral("lyEtape"));
    // FLyEtape, made without a parent, is the content handed to this holder; the slide animation
    // moves the holder's "decalage", and both get the same 400 by 420 size.
    FGlissiere = new TGlissiere(vRacine, FLyEtape);
    FGlissiere->setObjectName(QStringLiteral("lyGlissiere"));
    FGlissiere->setFixedSize(400, 420);
    vColonneRacine->addWidget(FGlissiere);
    vColonneRacine->addStretch(1);
    FLyEtape->setFixedSize(400, 420);
    const TCadrePage vCadre = nouveauCadrePage(FLyEtape, QStringLiteral("lbFenetreInsciptionEtape1"),
                                               QStringLiteral("Créer votre compte"), &FLbFenetreInsciptionEtape1);
    FRectangle1 = vCadre.cadre;
    QVBoxLayout *vColonne = vCadre.colonne;
    auto *vContenu = new QVBoxLayout;
    vContenu->setContentsMargins(23, 8, 23, 16);
    vContenu->setSpacing(8);
    // pSousTitre shows only until appliqueTextes, run from initForm, sets the step's message text.
    FLabel7 =
        nouveauTexte(FRectangle1, QStringLiteral("Label7"), pSousTitre, design::policeArial(14), design::GRIS_FONCE);
    FLabel7->setAlignment(Qt::AlignCenter);
    vContenu->addWidget(FLabel7);
    // Filled by the step constructors through champs(); the stretch after it pushes the button row
    // to the bottom.
    FChamps = new QVBoxLayout;
    FChamps->setSpacing(7);
    vContenu->addLayout(FChamps);
    vContenu->addStretch(1);

    auto *vBas = new QHBoxLayout;
    vBas->setSpacing(14);
    FBtAnnuler = nouveauBouton(FRectangle1, QStringLiteral("Rectangle7"), QStringLiteral("btAnnuler"),
                               QStringLiteral("Annuler"), design::policeArial(16, true), 36);
    vBas->addWidget(FBtAnnuler.fond, 1);
    // One grid cell holds both the Next button's layer and the error label; afficheErreur and
    // effaceErreur show exactly one of them, so Next cannot be pressed while the error shows.
    auto *vCellule = new QGridLayout;
    vCellule->setContentsMargins(0, 0, 0, 0);
    FLayout5 = nouveauCalque(FRectangle1, QStringLiteral("Layout5"));
    FBtSuivant = nouveauBouton(FLayout5, QStringLiteral("Rectangle5"), QStringLiteral("btSuivant"),
                               QStringLiteral("Suivant"), design::policeArial(16, true), 36);
    nouvelleGrille(FLayout5)->addWidget(FBtSuivant.fond, 0, 0);
    vCellule->addWidget(FLayout5, 0, 0);
    FLbError = nouveauTexte(FRectangle1, QStringLiteral("lbError"),
                            QStringLiteral("Des informations sont manquantes ou érronées"), design::policeArial(15),
                            design::ROUGE_ERREUR);
    FLbError->setWordWrap(true);
    FLbError->setAlignment(Qt::AlignCenter);
    // Hidden at first so Next shows.
    FLbError->hide();
    vCellule->addWidget(FLbError, 0, 0);
    vBas->addLayout(vCellule, 1);
    vContenu->addLayout(vBas);
    vColonne->addLayout(vContenu, 1);

    // The slide takes "decalage" from 500 back to 0 in 200 ms; only demarreAnimations for steps 2
    // and 3 starts it.
    FAnimationGlisse = new QPropertyAnimation(FGlissiere, "decalage", this);
    FAnimationGlisse->setStartValue(500.0);
    FAnimationGlisse->setEndValue(0.0);
    FAnimationGlisse->setDuration(200);
    // A 300 ms fade of the page, started together with the slide.
    FAnimationFondu = nouveauFondu(FLyEtape, 300);

    // Both buttons go to pure virtual handlers, so each step decides its own checks and
    // destination.
    surClic(FBtSuivant, this, [this] { btSuivantClick(); });
    surClic(FBtAnnuler, this, [this] { btAnnulerClick(); });
}

// An empty white frame of field height, listed in FCadresChamps so initForm outlines it;
// nouveauChampListe puts a combo box inside.
TRectangle *TfrmInscriptionEtape::nouveauCadreChamp(const QString &pNomCadre)
{
    auto *vCadre = new TRectangle(FRectangle1);
    vCadre->setObjectName(pNomCadre);
    vCadre->setRemplissage(Qt::white);
    vCadre->setFixedHeight(HAUTEUR_CHAMP);
    FCadresChamps.append(vCadre);
    return vCadre;
}

// Builds a line edit field through nouveauChamp, limited to pLongueurMax characters and masked
// when pMotDePasse; its frame gets field height, an outline in initForm, and typing clears the
// error.
TChamp TfrmInscriptionEtape::nouveauChampEtape(const QString &pNomCadre, const QString &pNomEdit, int pLongueurMax,
                                               bool pMotDePasse)
{
    TChamp vChamp = nouveauChamp(FRectangle1, pNomCadre, pNomEdit, pLongueurMax, design::policeArial(16), pMotDePasse);
    vChamp.cadre->setFixedHeight(HAUTEUR_CHAMP);
    FCadresChamps.append(vChamp.cadre);
    surSaisie(vChamp.edit);
    return vChamp;
}

TChampListe TfrmInscriptionEtape::nouveauChampListe(const QString &pNomCadre, const QString &pNomCombo)
{
    TChampListe vChamp;
    vChamp.cadre = nouveauCadreChamp(pNomCadre);
    auto *vGrille = nouvelleGrille(vChamp.cadre);
    vGrille->setContentsMargins(6, 2, 4, 2);
    vChamp.combo = new QComboBox(vChamp.cadre);
    vChamp.combo->setObjectName(pNomCombo);
    vChamp.combo->setEditable(true);
    // A typed text never becomes an entry: it is refused at validation unless it is one.
    vChamp.combo->setInsertPolicy(QComboBox::NoInsert);
    vChamp.combo->setFrame(false);
    vChamp.combo->setFont(design::policeArial(16));
    vChamp.combo->setMaxVisibleItems(12);
    vGrille->addWidget(vChamp.combo, 0, 0);
    surChoix(vChamp);
    return vChamp;
}

// Qt emits textEdited for user edits only, not for setText, so pre-filling leaves the error state
// alone while any keystroke brings Next back.
void TfrmInscriptionEtape::surSaisie(QLineEdit *pEdit)
{
    connect(pEdit, &QLineEdit::textEdited, this, &TfrmInscriptionEtape::effaceErreur);
}

// Both the chosen entry and typed text clear the error; these signals also fire on changes made by
// code, unlike textEdited.
void TfrmInscriptionEtape::surChoix(const TChampListe &pChamp)
{
    connect(pChamp.combo, &QComboBox::currentIndexChanged, this, &TfrmInscriptionEtape::effaceErreur);
    connect(pChamp.combo, &QComboBox::editTextChanged, this, &TfrmInscriptionEtape::effaceErreur);
}

void TfrmInscriptionEtape::remplitSiSansSelection(const TChampListe &pChamp, const QStringList &pTextes,
                                                  const QString &pPlaceholder)
{
    // The placeholder is set on every call, even when the selection is kept, so it follows the
    // current message texts.
    pChamp.combo->lineEdit()->setPlaceholderText(pPlaceholder);
    // A box with a selection keeps its entries; only an unselected box is rebuilt from pTextes.
    if (pChamp.combo->currentIndex() >= 0)
        return;
    // Signals blocked so clearing and refilling do not call effaceErreur.
    const QSignalBlocker vBloque(pChamp.combo);
    pChamp.combo->clear();
    pChamp.combo->addItems(pTextes);
    // The first entry added became the selection: the box starts with none, its placeholder shown.
    pChamp.combo->setCurrentIndex(-1);
    pChamp.combo->clearEditText();
}

void TfrmInscriptionEtape::selectionne(const TChampListe &pChamp, const QString &pValeur,
                                       const std::function<QString(const QString &)> &pCanonique)
{
    int vTrouve = -1;
    // Stops at the first match; an empty pValeur matches nothing and leaves the box on its
    // placeholder.
    for (int vIndex = 0; vIndex < pChamp.combo->count() && vTrouve < 0 && !pValeur.isEmpty(); ++vIndex) {
        const QString vTexte = pChamp.combo->itemText(vIndex);
        // The account stores the canonical French value, which the list shows only in French.
        if (vTexte.compare(pValeur, Qt::CaseInsensitive) == 0 ||
            (pCanonique && pCanonique(vTexte).compare(pValeur, Qt::CaseInsensitive) == 0))
            vTrouve = vIndex;
    }
    // Index -1 drops any selection; the edit text is cleared too, since an editable box can still
    // hold typed text.
    pChamp.combo->setCurrentIndex(vTrouve);
    if (vTrouve < 0)
        pChamp.combo->clearEditText();
}

// Case counts: with "Madame" selected and the text retyped as "madame", the index stays but the
// texts differ, so the box is refused until it reads the entry again.
bool TfrmInscriptionEtape::estBienChoisi(const TChampListe &pChamp)
{
    const int vIndex = pChamp.combo->currentIndex();
    return vIndex >= 0 && pChamp.combo->currentText() == pChamp.combo->itemText(vIndex);
}

void TfrmInscriptionEtape::initForm()
{
    // Outlines and button themes are applied on every initForm, taking the main colour current at
    // display time.
    contourPrincipal(FRectangle1);
    for (TRectangle *vCadre : std::as_const(FCadresChamps))
        contourPrincipal(vCadre);
    themePrincipal(FBtSuivant);
    themeSecondaire(FBtAnnuler);
    // The steps reached so far in the main colour, the others outlined in white.
    for (int vIndex = 0; vIndex < FCercles.size(); ++vIndex) {
        const bool vAtteinte = vIndex < FEtape;
        FCercles.at(vIndex)->setRemplissage(vAtteinte ? couleurPrincipale() : GRIS_ETAPE);
        FCercles.at(vIndex)->setContour(vAtteinte ? couleurPrincipale() : QColor(Qt::white), 2);
    }
    for (int vIndex = 0; vIndex < FBarres.size(); ++vIndex)
        FBarres.at(vIndex)->setRemplissage(vIndex + 1 < FEtape ? couleurPrincipale() : QColor(Qt::white));

    FLegendes.at(0)->setText(texteMessage(QStringLiteral("lb_userLogin_Donnéesdeconnexion")));
    FLegendes.at(1)->setText(texteMessage(QStringLiteral("lb_userLogin_Informationsclient")));
    FLegendes.at(2)->setText(texteMessage(QStringLiteral("lb_userLogin_Informationssociété")));
    FLbFenetreInsciptionEtape1->setText(texteMessage(QStringLiteral("lb_userLogin_Créervotrecompte")));
    FLbError->setText(texteMessage(QStringLiteral("lb_userLogin_Desinformationssontmanquantesouérroné")));
    // Texts before lists, lists before pre-filling: preRemplit selects among the entries just
    // filled.
    appliqueTextes();
    remplitLesListes();
    effaceErreur();
    // Pre-filled from the stored account only for an account not yet complete, and only once:
    // afterwards the page keeps what the user typed.
    if (FFirstTime && FLogin.clientLocal()->Siren.isEmpty())
        preRemplit();
    FFirstTime = false;
}

// Step 1 keeps the page's usual animation; steps 2 and 3 stop both animations, put the holder at
// offset 500 at once, then start the slide and fade again from their start.
void TfrmInscriptionEtape::demarreAnimations()
{
    if (FEtape == 1) {
        TPageLoginUser::demarreAnimations();
        return;
    }
    FAnimationGlisse->stop();
    FAnimationFondu->stop();
    FGlissiere->setDecalage(500);
    FAnimationGlisse->start();
    FAnimationFondu->start();
}

void TfrmInscriptionEtape::afficheErreur()
{
    FLayout5->hide();
    FLbError->show();
}

void TfrmInscriptionEtape::effaceErreur()
{
    FLbError->hide();
    FLayout5->show();
}

// isHidden reports the label's own hidden flag, so the answer holds even while the page itself is
// not shown.
bool TfrmInscriptionEtape::erreurAffichee() const
{
    return !FLbError->isHidden();
}

// ---- Step 1: connection data ----

TfrmInscriptionEtape1::TfrmInscriptionEtape1(TLoginUser &pLogin)
    : TfrmInscriptionEtape(pLogin, 1, QStringLiteral("Ceci est l'étape n°1"))
{
    // Mail and both passwords take up to 100 characters; the two password fields start masked.
    FEdMail = nouveauChampEtape(QStringLiteral("Rectangle3"), QStringLiteral("edMail"), 100);
    FEdMdp1 = nouveauChampEtape(QStringLiteral("Rectangle4"), QStringLiteral("edMdp1"), 100, true);
    FEdMdp2 = nouveauChampEtape(QStringLiteral("Rectangle6"), QStringLiteral("edMdp2"), 100, true);
    FCheckBox1 = new QCheckBox(QStringLiteral("Afficher le mot de passe"), FRectangle1);
    FCheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    FCheckBox1->setFont(design::policeArial(14));
    FLabel8 = nouveauTexte(FRectangle1, QStringLiteral("Label8"),
                           QStringLiteral("Votre mot de passe doit contenir au moins 8 caractères"),
                           design::policeArial(13), QColor(0x6E, 0x6E, 0x6E));
    FLabel8->setWordWrap(true);
    champs()->addWidget(FEdMail.cadre);
    champs()->addWidget(FEdMdp1.cadre);
    champs()->addWidget(FEdMdp2.cadre);
    champs()->addWidget(FCheckBox1);
    champs()->addWidget(FLabel8);
    // toggled fires both on clicks and on setChecked.
    connect(FCheckBox1, &QCheckBox::toggled, this, &TfrmInscriptionEtape1::CheckBox1Click);
}

QWidget *TfrmInscriptionEtape1::focusInitial() const
{
    return FEdMail.edit;
}

void TfrmInscriptionEtape1::appliqueTextes()
{
    FLabel7->setText(texteMessage(QStringLiteral("lb_userLogin_Ceciestlétapen1")));
    FEdMail.edit->setPlaceholderText(texteMessage(QStringLiteral("lb_userLogin_Votreadressemail")));
    FEdMdp1.edit->setPlaceholderText(texteMessage(QStringLiteral("lb_userLogin_Votremotdepasse")));
    FEdMdp2.edit->setPlaceholderText(texteMessage(QStringLiteral("lb_userLogin_Confirmezvotremotdepasse")));
    FCheckBox1->setText(texteMessage(QStringLiteral("lb_userLogin_Afficherlemotdepasse")));
    FLabel8->setText(texteMessage(QStringLiteral("lb_userLogin_Votremotdepassedoitconteniraumoins8ca")));
    FBtSuivant.texte->setText(texteMessage(QStringLiteral("lb_userLogin_Suivant")));
    FBtAnnuler.texte->setText(texteMessage(QStringLiteral("lb_userLogin_Annuler")));
}

void TfrmInscriptionEtape1::preRemplit()
{
    // Only the mail is pre-filled; the password fields stay empty.
    FEdMail.edit->setText(FLogin.clientLocal()->Mail);
}

void TfrmInscriptionEtape1::CheckBox1Click()
{
    // One echo mode for both password fields: checked shows them in plain text, unchecked masks
    // them.
    const auto vMode = FCheckBox1->isChecked() ? QLineEdit::Normal : QLineEdit::Password;
    FEdMdp1.edit->setEchoMode(vMode);
    FEdMdp2.edit->setEchoMode(vMode);
}

void TfrmInscriptionEtape1::btSuivantClick()
{
    const QString vMail = FEdMail.edit->text();
    const QString vMdp1 = FEdMdp1.edit->text();
    const QString vMdp2 = FEdMdp2.edit->text();
    if (vMail.isEmpty() || !estUnMailValide(vMail) || vMdp1.isEmpty() || vMdp2.isEmpty() || vMdp1 != vMdp2 ||
        vMdp1.size() < 8) {
        afficheErreur();
        return;
    }
    FLogin.inscriptionEtape2();
}

void TfrmInscriptionEtape1::btAnnulerClick()
{
    // Cancel on the first step goes to FLogin.connexion() instead of a previous step.
    FLogin.connexion();
}

QString TfrmInscriptionEtape1::mail() const
{
    return FEdMail.edit->text();
}

QString TfrmInscriptionEtape1::motDePasse() const
{
    return FEdMdp1.edit->text();
}

// ---- Step 2: the person ----

TfrmInscriptionEtape2::TfrmInscriptionEtape2(TLoginUser &pLogin)
    : TfrmInscriptionEtape(pLogin, 2, QStringLiteral("Ceci est l'étape n°2"))
{
    FCbCivilite = nouveauChampListe(QStringLiteral("Rectangle3"), QStringLiteral("cbCivilite"));
    FEdNom = nouveauChampEtape(QStringLiteral("Rectangle4"), QStringLiteral("edNom"), 45);
    FEdPrenom = nouveauChampEtape(QStringLiteral("Rectangle6"), QStringLiteral("edPrenom"), 45);
    FCbMetier = nouveauChampListe(QStringLiteral("Rectangle13"), QStringLiteral("cbMetier"));
    FCbFonction = nouveauChampListe(QStringLiteral("Rectangle14"), QStringLiteral("cbFonction"));
    champs()->addWidget(FCbCivilite.cadre);
    champs()->addWidget(FEdNom.cadre);
    champs()->addWidget(FEdPrenom.cadre);
    champs()->addWidget(FCbMetier.cadre);
    champs()->addWidget(FCbFonction.cadre);
}

QWidget *TfrmInscriptionEtape2::focusInitial() const
{
    return FCbCivilite.combo;
}

void TfrmInscriptionEtape2::appliqueTextes()
{
    FLabel7->setText(texteMessage(QStringLiteral("lb_userLogin_Ceciestlétapen2")));
    FEdNom.edit->setPlaceholderText(texteMessage(QStringLiteral("lb_userLogin_Votrenom")));
    FEdPrenom.edit->setPlaceholderText(texteMessage(QStringLiteral("lb_userLogin_Votreprénom")));
    FBtSuivant.texte->setText(texteMessage(QStringLiteral("lb_userLogin_Suivant")));
    FBtAnnuler.texte->setText(texteMessage(QStringLiteral("lb_userLogin_Précédent")));
}

void TfrmInscriptionEtape2::remplitLesListes()
{
    // Each list comes from its message keys, in the message texts; only boxes without a selection
    // are rebuilt.
    remplitSiSansSelection(FCbCivilite, textesDesMessages(clesMessagesCivilites()),
                           texteMessage(QStringLiteral("lb_userLogin_Choisirvotrecivilité")));
    remplitSiSansSelection(FCbMetier, textesDesMessages(clesMessagesMetiers()),
                           texteMessage(QStringLiteral("lb_userLogin_Choisirvotremétier")));
    remplitSiSansSelection(FCbFonction, textesDesMessages(clesMessagesFonctions()),
                           texteMessage(QStringLiteral("lb_userLogin_Choisirvotrefonction")));
}

void TfrmInscriptionEtape2::preRemplit()
{
    // The boxes are matched through the canonical functions, while name and first name are set as
    // stored.
    const TClient &vClient = *FLogin.clientLocal();
    selectionne(FCbCivilite, vClient.Civilite, civiliteCanonique);
    selectionne(FCbFonction, vClient.Fonction, fonctionCanonique);
    selectionne(FCbMetier, vClient.Metier, metierCanonique);
    FEdNom.edit->setText(vClient.Nom);
    FEdPrenom.edit->setText(vClient.Prenom);
    effaceErreur();
}

void TfrmInscriptionEtape2::btSuivantClick()
{
    // Each box must hold a chosen entry and both names be non-empty; isEmpty only tests length, so
    // spaces alone pass.
    if (!estBienChoisi(FCbCivilite) || !estBienChoisi(FCbMetier) || !estBienChoisi(FCbFonction) ||
        FEdNom.edit->text().isEmpty() || FEdPrenom.edit->text().isEmpty()) {
        afficheErreur();
        return;
    }
    FLogin.inscriptionEtape3();
}

void TfrmInscriptionEtape2::btAnnulerClick()
{
    FLogin.inscriptionEtape1();
}

QString TfrmInscriptionEtape2::civilite() const
{
    // The shown message text of the entry, not a canonical value.
    return FCbCivilite.combo->currentText();
}

QString TfrmInscriptionEtape2::nom() const
{
    return FEdNom.edit->text();
}

QString TfrmInscriptionEtape2::prenom() const
{
    return FEdPrenom.edit->text();
}

QString TfrmInscriptionEtape2::metier() const
{
    return FCbMetier.combo->currentText();
}

QString TfrmInscriptionEtape2::fonction() const
{
    return FCbFonction.combo->currentText();
}

// ---- Step 3: the company ----

TfrmInscriptionEtape3::TfrmInscriptionEtape3(TLoginUser &pLogin)
    : TfrmInscriptionEtape(pLogin, 3, QStringLiteral("Ceci est l'étape finale"))
{
    FEdSociete = nouveauChampEtape(QStringLiteral("Rectangle3"), QStringLiteral("edSociete"), 45);
    FEdSiren = nouveauChampEtape(QStringLiteral("Rectangle4"), QStringLiteral("edSiren"), 25);
    FEdAdresse = nouveauChampEtape(QStringLiteral("Rectangle6"), QStringLiteral("edAdresse"), 150);
    FEdCodePostal = nouveauChampEtape(QStringLiteral("Rectangle13"), QStringLiteral("edCodePostal"), 10);
    FEdVille = nouveauChampEtape(QStringLiteral("Rectangle14"), QStringLiteral("edVille"), 45);
    FEdTelephone = nouveauChampEtape(QStringLiteral("Rectangle15"), QStringLiteral("edTelephone"), 45);
    FCbPays = nouveauChampListe(QStringLiteral("Rectangle16"), QStringLiteral("cbPays"));
    champs()->addWidget(FEdSociete.cadre);
    champs()->addWidget(FEdSiren.cadre);
    champs()->addWidget(FEdAdresse.cadre);
    auto *vLigne = new QHBoxLayout;
    vLigne->setSpacing(7);
    // Postal code and town share one row, widths in the ratio 2 to 3.
    vLigne->addWidget(FEdCodePostal.cadre, 2);
    vLigne->addWidget(FEdVille.cadre, 3);
    champs()->addLayout(vLigne);
    champs()->addWidget(FEdTelephone.cadre);
    champs()->addWidget(FCbPays.cadre);
}

QWidget *TfrmInscriptionEtape3::focusInitial() const
{
    return FEdSociete.edit;
}

void TfrmInscriptionEtape3::appliqueTextes()
{
    FLabel7->setText(texteMessage(QStringLiteral("lb_userLogin_Ceciestlétapefinale")));
    FEdSociete.edit->setPlaceholderText(texteMessage(QStringLiteral("lb_userLogin_Votresociété")));
    FEdSiren.edit->setPlaceholderText(texteMessage(QStringLiteral("lb_userLogin_VotrendeSIREN")));
    FEdAdresse.edit->setPlaceholderText(texteMessage(QStringLiteral("lb_userLogin_Votreadresse")));
    FEdCodePostal.edit->setPlaceholderText(texteMessage(QStringLiteral("lb_userLogin_Votrecodepostal")));
    FEdVille.edit->setPlaceholderText(texteMessage(QStringLiteral("lb_userLogin_Votreville")));
    FEdTelephone.edit->setPlaceholderText(texteMessage(QStringLiteral("lb_userLogin_Votretéléphone")));
    FBtSuivant.texte->setText(texteMessage(QStringLiteral("lb_userLogin_Valider")));
    FBtAnnuler.texte->setText(texteMessage(QStringLiteral("lb_userLogin_Précédent")));
}

void TfrmInscriptionEtape3::remplitLesListes()
{
    remplitSiSansSelection(FCbPays, listeDesPays(), texteMessage(QStringLiteral("lb_userLogin_Choisirvotrepays")));
}

void TfrmInscriptionEtape3::preRemplit()
{
    const TClient &vClient = *FLogin.clientLocal();
    FEdSociete.edit->setText(vClient.Societe);
    FEdAdresse.edit->setText(vClient.Adresse);
    FEdCodePostal.edit->setText(vClient.CodePostal);
    FEdVille.edit->setText(vClient.Ville);
    FEdTelephone.edit->setText(vClient.Telephone);
    // The country is stored as its number, or as a name in any language of the table.
    bool vEstUnNombre = false;
    // For example " 12 " trims to 12 and is taken as an index into listeDesPays.
    int vIndex = vClient.Pays.trimmed().toInt(&vEstUnNombre);
    if (!vEstUnNombre) {
        // MatchFixedString compares the whole text, letter case ignored; indexDuPays then tries
        // names in the table's other languages.
        vIndex = FCbPays.combo->findText(vClient.Pays, Qt::MatchFixedString);
        if (vIndex < 0 && !vClient.Pays.isEmpty())
            vIndex = indexDuPays(vClient.Pays);
    }
    // An index out of range, such as a negative number or one past the list, falls back to no
    // selection and the placeholder.
    FCbPays.combo->setCurrentIndex(vIndex >= 0 && vIndex < FCbPays.combo->count() ? vIndex : -1);
    if (FCbPays.combo->currentIndex() < 0)
        FCbPays.combo->clearEditText();
    effaceErreur();
}

void TfrmInscriptionEtape3::btSuivantClick()
{
    const QList<QLineEdit *> vChamps{FEdSociete.edit,    FEdSiren.edit, FEdAdresse.edit,
                                     FEdCodePostal.edit, FEdVille.edit, FEdTelephone.edit};
    // Every text field of the step must be non-empty; the Siren is checked for nothing else here.
    const bool vUnVide = std::any_of(vChamps.begin(), vChamps.end(), [](QLineEdit *e) { return e->text().isEmpty(); });
    if (!estBienChoisi(FCbPays) || vUnVide) {
        afficheErreur();
        return;
    }
    // Valid input on this last step goes to FLogin.inscriptionEtapeFinale().
    FLogin.inscriptionEtapeFinale();
}

void TfrmInscriptionEtape3::btAnnulerClick()
{
    FLogin.inscriptionEtape2();
}

QString TfrmInscriptionEtape3::societe() const
{
    return FEdSociete.edit->text();
}

QString TfrmInscriptionEtape3::siren() const
{
    return FEdSiren.edit->text();
}

QString TfrmInscriptionEtape3::adresse() const
{
    return FEdAdresse.edit->text();
}

QString TfrmInscriptionEtape3::codePostal() const
{
    return FEdCodePostal.edit->text();
}

QString TfrmInscriptionEtape3::ville() const
{
    return FEdVille.edit->text();
}

QString TfrmInscriptionEtape3::telephone() const
{
    return FEdTelephone.edit->text();
}

QString TfrmInscriptionEtape3::pays() const
{
    // The country's shown name, not its number.
    return FCbPays.combo->currentText();
}
