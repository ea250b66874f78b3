#pragma once

#include "PageLoginUser.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QVBoxLayout;

// A box of the sign-up wizard: an outlined frame around a combo box whose list the user picks
// from or types into.
struct TChampListe {
    TRectangle *cadre = nullptr;
    QComboBox *combo = nullptr;
};

// What the three steps of the sign-up wizard share: the step indicator above, the page proper
// (title, subtitle, fields, error label, buttons) that slides in, and the error state.
class TfrmInscriptionEtape : public TPageLoginUser
{
    Q_OBJECT

public:
    void initForm() override;
    void demarreAnimations() override;
    const TBouton *boutonEchap() const override { return &FBtAnnuler; }

    // Missing or wrong input: the error label stands where the primary button was.
    void afficheErreur();
    void effaceErreur();
    bool erreurAffichee() const;

    virtual void btSuivantClick() = 0;
    virtual void btAnnulerClick() = 0;

protected:
    TfrmInscriptionEtape(TLoginUser &pLogin, int pEtape, const QString &pSousTitre);

    // The column the fields go in.
    QVBoxLayout *champs() const { return FChamps; }
    TRectangle *nouveauCadreChamp(const QString &pNomCadre);
    TChamp nouveauChampEtape(const QString &pNomCadre, const QString &pNomEdit, int pLongueurMax,
                             bool pMotDePasse = false);
    TChampListe nouveauChampListe(const QString &pNomCadre, const QString &pNomCombo);
    // Refills a box that has no selection with pTextes and its placeholder; a selection stays.
    static void remplitSiSansSelection(const TChampListe &pChamp, const QStringList &pTextes,
                                       const QString &pPlaceholder);
    // Selects the entry reading pValeur or whose canonical value pValeur is (letter case ignored);
    // the placeholder when none does.
    static void selectionne(const TChampListe &pChamp, const QString &pValeur,
                            const std::function<QString(const QString &)> &pCanonique);
    // A box is valid with an entry selected and its text still that entry's.
    static bool estBienChoisi(const TChampListe &pChamp);

    virtual void appliqueTextes() = 0;
    // Fills the page from the stored account, once.
    virtual void preRemplit() = 0;
    // Refills the lists of the boxes without a selection.
    virtual void remplitLesListes() {}
    void surSaisie(QLineEdit *pEdit);
    void surChoix(const TChampListe &pChamp);

    int FEtape;
    bool FFirstTime = true;
    TRectangle *FRectangle1 = nullptr;
    QList<TRectangle *> FCadresChamps;
    TTexte *FLbFenetreInsciptionEtape1 = nullptr;
    TTexte *FLabel7 = nullptr;
    TTexte *FLbError = nullptr;
    QWidget *FLayout5 = nullptr;
    TBouton FBtSuivant;
    TBouton FBtAnnuler;
    QWidget *FLyEtape = nullptr;
    TGlissiere *FGlissiere = nullptr;
    QPropertyAnimation *FAnimationGlisse = nullptr;
    QPropertyAnimation *FAnimationFondu = nullptr;
    QList<TRectangle *> FCercles;
    QList<TTexte *> FNumeros;
    QList<TRectangle *> FBarres;
    QList<TTexte *> FLegendes;

private:
    QVBoxLayout *FChamps = nullptr;
};

class TfrmInscriptionEtape1 : public TfrmInscriptionEtape
{
    Q_OBJECT

public:
    explicit TfrmInscriptionEtape1(TLoginUser &pLogin);
    int margeHaute() const override { return -40; }
    QWidget *focusInitial() const override;
    void btSuivantClick() override;
    void btAnnulerClick() override;
    void CheckBox1Click();

    QString mail() const;
    QString motDePasse() const;

protected:
    void appliqueTextes() override;
    void preRemplit() override;

private:
    TChamp FEdMail;
    TChamp FEdMdp1;
    TChamp FEdMdp2;
    QCheckBox *FCheckBox1 = nullptr;
    TTexte *FLabel8 = nullptr;
};

class TfrmInscriptionEtape2 : public TfrmInscriptionEtape
{
    Q_OBJECT

public:
    explicit TfrmInscriptionEtape2(TLoginUser &pLogin);
    int margeHaute() const override { return -40; }
    QWidget *focusInitial() const override;
    void btSuivantClick() override;
    void btAnnulerClick() override;

    QString civilite() const;
    QString nom() const;
    QString prenom() const;
    QString metier() const;
    QString fonction() const;

protected:
    void appliqueTextes() override;
    void preRemplit() override;
    void remplitLesListes() override;

private:
    TChampListe FCbCivilite;
    TChamp FEdNom;
    TChamp FEdPrenom;
    TChampListe FCbMetier;
    TChampListe FCbFonction;
};

class TfrmInscriptionEtape3 : public TfrmInscriptionEtape
{
    Q_OBJECT

public:
    explicit TfrmInscriptionEtape3(TLoginUser &pLogin);
    int margeHaute() const override { return 40; }
    QWidget *focusInitial() const override;
    void btSuivantClick() override;
    void btAnnulerClick() override;

    QString societe() const;
    QString siren() const;
    QString adresse() const;
    QString codePostal() const;
    QString ville() const;
    QString telephone() const;
    QString pays() const;

protected:
    void appliqueTextes() override;
    void preRemplit() override;
    void remplitLesListes() override;

private:
    TChamp FEdSociete;
    TChamp FEdSiren;
    TChamp FEdAdresse;
    TChamp FEdCodePostal;
    TChamp FEdVille;
    TChamp FEdTelephone;
    TChampListe FCbPays;
};
