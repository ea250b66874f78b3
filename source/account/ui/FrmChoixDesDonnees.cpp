/*
 * Shows the local account and the cloud account side by side so that the user can choose which one
 * to keep. Each column is a frame holding a grid of caption and value labels, built from CHAMPS.
 * Every control in a column carries that column's tag, so a click anywhere in it goes to
 * labelClick, which stores the choice and redraws it through marqueLeChoix. initForm must run
 * before each display: it sets the translated texts, clears the choice and fills both columns from
 * the controller's two clients. Valider hands the chosen client to the controller. The hidden
 * Annuler button asks the controller to close instead.
 */
#include "FrmChoixDesDonnees.h"

#include "ListesReference.h"
#include "LoginUser.h"
#include "Design.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace pagesLogin;

namespace {

// Frame outlines, 2 px wide: green marks the chosen column and grey marks the other one, or both
// while nothing is chosen.
const QColor GRIS_CADRE(0xC0, 0xC0, 0xC0);
const QColor VERT_CHOIX(0x00, 0x80, 0x00);

// The fields of a column, top to bottom: the controls' name ending and the caption's message.
struct TChampDeDonnees {
    const char16_t *nom;
    const char16_t *cle;
    // The French caption shown at build time, which initForm replaces with the text of cle.
    const char16_t *texteDesign;
};
// The order and count must match the list built in remplit and the indexes initForm uses on
// legendes; a field added here needs its value at the same rank there.
constexpr TChampDeDonnees CHAMPS[] = {
    {u"Civilite", u"lb_userLogin_Civilité", u"Civilité :"},
    {u"Nom", u"lb_userLogin_Nom", u"Nom :"},
    {u"Prenom", u"lb_userLogin_Prénom", u"Prénom :"},
    {u"Societe", u"lb_userLogin_Société", u"Société :"},
    {u"Adresse", u"lb_userLogin_Adresse", u"Adresse :"},
    {u"Siren", u"lb_userLogin_NdeSIREN", u"N° de SIREN"},
    {u"CodePostal", u"lb_userLogin_Codepostal", u"Code postal :"},
    {u"Ville", u"lb_userLogin_Ville", u"Ville :"},
    {u"Pays", u"lb_userLogin_Pays", u"Pays :"},
    {u"Telephone", u"lb_userLogin_Téléphone", u"Téléphone :"},
    {u"Fonction", u"lb_userLogin_Fonction", u"Fonction :"},
    {u"Metier", u"lb_userLogin_Metier", u"Métier :"},
};
// Index of the Siren entry in CHAMPS, counting from 0 (Civilite is 0, Siren is 5).
constexpr int RANG_SIREN = 5;

// The country as the user reads it: the name of its number, else the stored text as it is.
QString paysAffiche(const QString &pPays)
{
    // For example, " 12 " trims to 12 and shows the 13th name of listeDesPays(); "France", "-1" or
    // an index past the list's end is returned unchanged.
    bool vEstUnNombre = false;
    const int vIndex = pPays.trimmed().toInt(&vEstUnNombre);
    if (!vEstUnNombre)
        return pPays;
    const QStringList vPays = listeDesPays();
    return vIndex >= 0 && vIndex < vPays.size() ? vPays.at(vIndex) : pPays;
}

} // namespace

// Page name, root layout name and design size 820 by 470 go to the base class.
TfrmChoixDesDonnees::TfrmChoixDesDonnees(TLoginUser &pLogin)
    : TPageLoginUser(pLogin, QStringLiteral("frmChoixDesDonnees"), QStringLiteral("lyFondFenetreDeChoixDesDonnees"),
                     QSize(820, 470))
{
    const TCadrePage vCadre = nouveauCadrePage(fond(), QStringLiteral("lbChoix"),
                                               QStringLiteral("Choix de vos informations à conserver"), &FLbChoix);
    FRectangle1 = vCadre.cadre;
    QVBoxLayout *vColonne = vCadre.colonne;
    auto *vContenu = new QVBoxLayout;
    vContenu->setContentsMargins(23, 16, 23, 20);
    vContenu->setSpacing(14);
    auto *vColonnes = new QHBoxLayout;
    vColonnes->setSpacing(24);
    // The tag given to each column is the value labelClick later stores in FChoix.
    FLocale = nouvelleColonneDeDonnees(FRectangle1, QStringLiteral("Local"), QStringLiteral("Label1"),
                                       QStringLiteral("rectDonneesLocales"), CHOIX_LOCAL);
    FCloud = nouvelleColonneDeDonnees(FRectangle1, QStringLiteral("Cloud"), QStringLiteral("Label2"),
                                      QStringLiteral("rectDonneesCloud"), CHOIX_CLOUD);
    auto *vGauche = new QVBoxLayout;
    vGauche->setSpacing(8);
    vGauche->addWidget(FLocale.explication);
    vGauche->addWidget(FLocale.cadre, 1);
    auto *vDroite = new QVBoxLayout;
    vDroite->setSpacing(8);
    vDroite->addWidget(FCloud.explication);
    vDroite->addWidget(FCloud.cadre, 1);
    vColonnes->addLayout(vGauche, 1);
    vColonnes->addLayout(vDroite, 1);
    vContenu->addLayout(vColonnes, 1);

    auto *vBoutons = new QHBoxLayout;
    vBoutons->setSpacing(14);
    vBoutons->addStretch(1);
    FBtValider = nouveauBouton(FRectangle1, QStringLiteral("Rectangle5"), QStringLiteral("btValider"),
                               QStringLiteral("Valider"), design::policeArial(16, true));
    FBtValider.fond->setFixedWidth(220);
    vBoutons->addWidget(FBtValider.fond);
    // The design keeps the way out hidden: the user must choose.
    auto *vLayoutAnnuler = nouveauCalque(FRectangle1, QStringLiteral("Layout2"));
    FBtAnnuler = nouveauBouton(vLayoutAnnuler, QStringLiteral("Rectangle7"), QStringLiteral("btAnnuler"),
                               QStringLiteral("Annuler"), design::policeArial(16, true));
    FBtAnnuler.fond->setFixedWidth(220);
    nouvelleGrille(vLayoutAnnuler)->addWidget(FBtAnnuler.fond, 0, 0);
    vLayoutAnnuler->hide();
    vBoutons->addWidget(vLayoutAnnuler);
    vBoutons->addStretch(1);
    vContenu->addLayout(vBoutons);
    vColonne->addLayout(vContenu, 1);

    surClic(FBtValider, this, [this] { btValiderClick(); });
    surClic(FBtAnnuler, this, [this] { btAnnulerClick(); });
}

// The explanation, every caption, every value and the frame all carry pTag, so a click anywhere in
// the column selects that column.
TfrmChoixDesDonnees::TColonne TfrmChoixDesDonnees::nouvelleColonneDeDonnees(QWidget *pParent, const QString &pPrefixe,
                                                                            const QString &pNomExplication,
                                                                            const QString &pNomCadre, int pTag)
{
    TColonne vColonne;
    const auto vCliquable = [this, pTag](TTexte *pTexte) {
        pTexte->setTag(pTag);
        pTexte->setCursor(Qt::PointingHandCursor);
        // The tag is read at click time from the label itself, not captured when the lambda is
        // made.
        connect(clics(pTexte), &TSurveillantClic::clicked, this, [this, pTexte] { labelClick(pTexte->Tag()); });
    };
    vColonne.explication =
        nouveauTexte(pParent, pNomExplication, QString(), design::policeArial(14, true), design::GRIS_FONCE);
    vColonne.explication->setWordWrap(true);
    vColonne.explication->setFixedHeight(40);
    vColonne.explication->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    vCliquable(vColonne.explication);

    vColonne.cadre = nouveauRectangle(pParent, pNomCadre, design::BLANC);
    vColonne.cadre->setTag(pTag);
    vColonne.cadre->setCursor(Qt::PointingHandCursor);
    connect(clics(vColonne.cadre), &TSurveillantClic::clicked, this, [this, pTag] { labelClick(pTag); });
    // The frame is the keyboard's one stop for the column, named by the explanation above it.
    clics(vColonne.explication)->setActivable(false);
    // The name is read each time it is asked for, so it follows the text initForm sets later.
    nommeControle(vColonne.cadre, [vTexte = vColonne.explication] { return vTexte->text(); });
    auto *vGrille = new QGridLayout(vColonne.cadre);
    vGrille->setContentsMargins(14, 12, 14, 12);
    vGrille->setHorizontalSpacing(10);
    vGrille->setVerticalSpacing(4);
    int vLigne = 0;
    for (const TChampDeDonnees &vChamp : CHAMPS) {
        const QString vNom = QString::fromUtf16(vChamp.nom);
        auto *vLegende =
            nouveauTexte(vColonne.cadre, QStringLiteral("lb") + pPrefixe + vNom, QString::fromUtf16(vChamp.texteDesign),
                         design::policeArial(14), QColor(0x6E, 0x6E, 0x6E));
        // The placeholder text stays only until remplit writes the client's value.
        auto *vValeur = nouveauTexte(vColonne.cadre, QStringLiteral("ed") + pPrefixe + vNom, QStringLiteral("azerty"),
                                     design::policeArial(14, true), design::GRIS_FONCE);
        // Long values are cut to fit the column and never widen it.
        vValeur->setElision(true);
        vCliquable(vLegende);
        vCliquable(vValeur);
        vGrille->addWidget(vLegende, vLigne, 0);
        vGrille->addWidget(vValeur, vLigne, 1);
        // The SIREN is the one the user just typed: the same on both sides, so not shown.
        if (vLigne == RANG_SIREN) {
            vLegende->hide();
            vValeur->hide();
        }
        vColonne.legendes.append(vLegende);
        vColonne.valeurs.append(vValeur);
        ++vLigne;
    }
    vGrille->setColumnStretch(1, 1);
    // The stretch row below the last field keeps the rows packed at the top of the frame.
    vGrille->setRowStretch(vLigne, 1);
    return vColonne;
}

void TfrmChoixDesDonnees::initForm()
{
    contourPrincipal(FRectangle1);
    themePrincipal(FBtValider);
    themeSecondaire(FBtAnnuler);
    FLbChoix->setText(texteMessage(QStringLiteral("lb_userLogin_Choixdevosinformationsàconserver")));
    FLocale.explication->setText(texteMessage(QStringLiteral("lb_userLogin_Jeconservemesdonnéeslocalesetjemetsàj")));
    FCloud.explication->setText(texteMessage(QStringLiteral("lb_userLogin_JutiliselesdonnéessauvegardéesdansleC")));
    FBtValider.texte->setText(texteMessage(QStringLiteral("lb_userLogin_Valider")));
    FBtAnnuler.texte->setText(texteMessage(QStringLiteral("lb_userLogin_Ignorer")));
    // Both columns get the same caption for each row; the message key comes from CHAMPS at that
    // index.
    for (int vIndex = 0; vIndex < int(std::size(CHAMPS)); ++vIndex) {
        const QString vLegende = texteMessage(QString::fromUtf16(CHAMPS[vIndex].cle));
        FLocale.legendes.at(vIndex)->setText(vLegende);
        FCloud.legendes.at(vIndex)->setText(vLegende);
    }
    // The choice is cleared on every display, so a choice made during an earlier display never
    // carries over; Valider stays disabled until a click.
    FChoix = AUCUN_CHOIX;
    marqueLeChoix();
    // From here, closing the window no longer ends the program: the sign-in has succeeded.
    FLogin.setCanTerminateOnClosing(false);
    // Both clientLocal() and clientCloud() are dereferenced, so both must exist before this page
    // is shown.
    remplit(FLocale, *FLogin.clientLocal());
    remplit(FCloud, *FLogin.clientCloud());
}

void TfrmChoixDesDonnees::remplit(const TColonne &pColonne, const TClient &pClient)
{
    const QStringList vValeurs{pClient.Civilite,          pClient.Nom,       pClient.Prenom,     pClient.Societe,
                               pClient.Adresse,           pClient.Siren,     pClient.CodePostal, pClient.Ville,
                               paysAffiche(pClient.Pays), pClient.Telephone, pClient.Fonction,   pClient.Metier};
    for (int vIndex = 0; vIndex < vValeurs.size(); ++vIndex)
        pColonne.valeurs.at(vIndex)->setText(vValeurs.at(vIndex));
}

void TfrmChoixDesDonnees::marqueLeChoix()
{
    // With no choice, the button is disabled and painted in the main colour at alpha 90 out of
    // 255, so it looks faded.
    FBtValider.fond->setEnabled(FChoix != AUCUN_CHOIX);
    QColor vFond = couleurPrincipale();
    if (FChoix == AUCUN_CHOIX)
        vFond.setAlpha(90);
    FBtValider.fond->setRemplissage(vFond);
    FBtValider.fond->setContour(vFond, 1);
    FLocale.cadre->setContour(FChoix == CHOIX_LOCAL ? VERT_CHOIX : GRIS_CADRE, 2);
    FCloud.cadre->setContour(FChoix == CHOIX_CLOUD ? VERT_CHOIX : GRIS_CADRE, 2);
}

void TfrmChoixDesDonnees::labelClick(int pTag)
{
    // Any tag is stored as it is; the clicks wired in this page only ever pass CHOIX_LOCAL or
    // CHOIX_CLOUD.
    FChoix = pTag;
    marqueLeChoix();
}

void TfrmChoixDesDonnees::btValiderClick()
{
    // This check backs up the disabled button, in case a click arrives while no column is chosen.
    if (FChoix == AUCUN_CHOIX)
        return;
    // The chosen account replaces the local one only once the service has stored it.
    FLogin.miseAJourDesDonneesDuClient(FChoix == CHOIX_CLOUD ? *FLogin.clientCloud() : *FLogin.clientLocal());
}

void TfrmChoixDesDonnees::btAnnulerClick()
{
    // Leaving without a choice goes to the controller's closeMainForm(false); neither client is
    // passed to miseAJourDesDonneesDuClient.
    FLogin.closeMainForm(false);
}
