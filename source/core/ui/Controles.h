#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>

// The few kinds of control the hub's design is drawn with. Each carries a Tag, as the design's
// navigation reads page numbers from the clicked control, and reports clicks and hovering.

// The number a control carries; the design's navigation reads page numbers from it.
class TAvecTag
{
public:
    int Tag() const { return FTag; }
    void setTag(int pTag) { FTag = pTag; }

private:
    int FTag = 0;
};

// Reports the clicks and the hovering of one widget (see clics()). A control whose click is
// listened to is a button for the keyboard too: it takes the focus, shows a ring while it has it,
// answers Enter, Return and Space with the same click, and is named for assistive tools.
class TSurveillantClic : public QObject
{
    Q_OBJECT

public:
    explicit TSurveillantClic(QWidget *pControle);
    ~TSurveillantClic() override;

    QWidget *controle() const { return static_cast<QWidget *>(parent()); }

    // A backdrop that only swallows clicks, or closes its pop-up when clicked beside it, is no
    // button: Escape does that from the keyboard.
    void setActivable(bool pActivable);
    bool activable() const { return FActivable; }

    // The name assistive tools read, asked each time so it follows the language; without one, the
    // control's text, or the first text inside it.
    void setNom(std::function<QString()> pNom);
    QString nom() const;

Q_SIGNALS:
    void clicked();
    void survolDebut();
    void survolFin();

protected:
    bool eventFilter(QObject *pObjet, QEvent *pEvent) override;
    void connectNotify(const QMetaMethod &pSignal) override;

private:
    void placeAnneau();

    bool FActivable = false;
    bool FChoisi = false; // setActivable() was called: connections no longer decide
    std::function<QString()> FNom;
    QPointer<QWidget> FAnneau;
};

// The click and hover signals of a widget (created on first use, owned by the widget).
TSurveillantClic *clics(QWidget *pControle);
// pAction runs once pFenetre has drawn its first frame (queued, so that the frame is finished and
// sent first), or after pDelaiMs if it has drawn none by then (a window that stays hidden); never
// after pContexte is gone, and once only.
void apresLaPremierePeinture(QWidget *pFenetre, QObject *pContexte, int pDelaiMs, std::function<void()> pAction);
// Names a clickable control that shows no text (a picture), from a translated text read when asked.
void nommeControle(QWidget *pControle, std::function<QString()> pNom);
// Names any other control (a list, a button whose text comes and goes) for assistive tools, from a
// translated text read again when the control shows and when the language changes.
void nommeSelonLaLangue(QWidget *pControle, std::function<QString()> pNom);

// A layout: an invisible container.
class TCalque : public QWidget, public TAvecTag
{
    Q_OBJECT

public:
    explicit TCalque(QWidget *pParent = nullptr) : QWidget(pParent) {}
};

// A text. With elision on, a text too long for its place ends with "…" and shows whole in its
// tooltip, instead of being cut or pushing its neighbours away.
class TTexte : public QLabel, public TAvecTag
{
    Q_OBJECT

public:
    explicit TTexte(QWidget *pParent = nullptr) : QLabel(pParent) {}

    void setElision(bool pElision);
    bool elision() const { return FElision; }

protected:
    void paintEvent(QPaintEvent *pEvent) override;

private:
    bool FElision = false;
};

// A picture, scaled to the control's size with its proportions kept. Drawn from its source when it
// shows: the many pictures of the windows and pages not on screen cost nothing until they are.
class TImage : public QLabel, public TAvecTag
{
    Q_OBJECT

public:
    explicit TImage(QWidget *pParent = nullptr);
    void setSource(const QString &pChemin);
    const QString &source() const { return FSource; }

protected:
    void resizeEvent(QResizeEvent *pEvent) override;
    void showEvent(QShowEvent *pEvent) override;
    void paintEvent(QPaintEvent *pEvent) override;

private:
    void aRedessiner();
    void redessine();
    QString FSource;
    bool FADessiner = false;
};

// A filled rectangle, with an optional outline on chosen sides and rounded corners.
class TRectangle : public QWidget, public TAvecTag
{
    Q_OBJECT

public:
    explicit TRectangle(QWidget *pParent = nullptr);

    QColor remplissage() const { return FRemplissage; }
    void setRemplissage(const QColor &pCouleur);
    QColor contour() const { return FContour; }
    void setContour(const QColor &pCouleur, double pEpaisseur,
                    Qt::Edges pCotes = Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge);
    void setRayon(double pRayon);

protected:
    void paintEvent(QPaintEvent *pEvent) override;

private:
    QColor FRemplissage = Qt::transparent;
    QColor FContour = Qt::transparent;
    double FEpaisseur = 0;
    Qt::Edges FCotes;
    double FRayon = 0;
};

// A text of the design: name, content, size in design pixels, weight and colour.
TTexte *nouveauTexte(QWidget *pParent, const QString &pNom, const QString &pTexte, int pPixels, bool pGras,
                     const QColor &pCouleur);
// The same in a font of its own (the sign-in window's Arial).
TTexte *nouveauTexte(QWidget *pParent, const QString &pNom, const QString &pTexte, const QFont &pPolice,
                     const QColor &pCouleur);
// A filled rectangle, named: a card, a frame.
TRectangle *nouveauRectangle(QWidget *pParent, const QString &pNom, const QColor &pRemplissage);
// An empty layout of the design, named.
TCalque *nouveauCalque(QWidget *pParent, const QString &pNom);
// A column without margins filling pParent, its children pEspace apart.
class QVBoxLayout;
class QHBoxLayout;
class QGridLayout;
QVBoxLayout *nouvelleColonne(QWidget *pParent, int pEspace);
// A row and a one-cell grid without margins: most of the design's containers.
QHBoxLayout *nouvelleLigne(QWidget *pParent, int pEspace);
QGridLayout *nouvelleGrille(QWidget *pParent);
// A picture of the design from one of the hub's icons, at a fixed design size.
TImage *nouvelleImage(QWidget *pParent, const QString &pNom, const QString &pIcone, int pLargeur, int pHauteur);

// The design's buttons: a bold text at a size in design pixels, the hand cursor and the style sheet
// of their kind. A button of a fixed size has pTaille; one that grows with its text has it as its
// least size (see STYLE_BOUTON_PRINCIPAL).
class QPushButton;
enum class TTailleBouton { Fixe, SelonTexte };
QPushButton *boutonPrincipal(QWidget *pParent, const QString &pNom, const QString &pTexte, int pPixels,
                             const QSize &pTaille, TTailleBouton pGenre = TTailleBouton::Fixe);
QPushButton *boutonSecondaire(QWidget *pParent, const QString &pNom, const QString &pTexte, int pPixels,
                              const QSize &pTaille);

// An input box: a white frame 40 high holding an optional icon and a frameless edit in pPolice.
class QLineEdit;
struct TChamp {
    TRectangle *cadre = nullptr;
    TImage *icone = nullptr;
    QLineEdit *edit = nullptr;
};
TChamp nouveauChamp(QWidget *pParent, const QString &pNomCadre, const QString &pNomEdit, int pLongueurMax,
                    const QFont &pPolice, bool pMotDePasse = false, const QString &pNomIcone = QString());

// A button drawn as a rounded rectangle with a white text over it, in the colour colore() gives.
struct TBouton {
    TRectangle *fond = nullptr;
    TTexte *texte = nullptr;
};
TBouton nouveauBouton(QWidget *pParent, const QString &pNomFond, const QString &pNomTexte, const QString &pTexte,
                      const QFont &pPolice, int pHauteur = 40);
// pAction runs on a click anywhere on the button, while its text is enabled.
void surClic(const TBouton &pBouton, QObject *pContexte, std::function<void()> pAction);
void colore(const TBouton &pBouton, const QColor &pCouleur);

// A title band: a light grey strip 50 high with a centred title in pPolice.
TRectangle *nouveauBandeau(QWidget *pParent, const QString &pNomBandeau, const QString &pNomTitre,
                           const QString &pTexte, const QFont &pPolice, TTexte **pTitre);

// The Tag of a layout, a picture or a text; -1 for anything else.
int tagDeControle(const QObject *pControle);
