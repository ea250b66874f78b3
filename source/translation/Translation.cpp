#include "Translation.h"

#include "RegistreFenetres.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <functional>
#include <optional>

const QString TTranslation::FORME_EDITEUR = QStringLiteral("Frm_Translation");

namespace {

const QByteArray PROPRIETE_TEXTE = QByteArrayLiteral("text");

// The tab widget whose page pObjet is, if any.
QTabWidget *ongletsDeLaPage(QObject *pObjet)
{
    auto *vPage = qobject_cast<QWidget *>(pObjet);
    auto *vPile = vPage ? qobject_cast<QStackedWidget *>(vPage->parent()) : nullptr;
    auto *vOnglets = vPile ? qobject_cast<QTabWidget *>(vPile->parent()) : nullptr;
    return vOnglets && vOnglets->indexOf(vPage) >= 0 ? vOnglets : nullptr;
}

// The string property "text" a control can be given a text through, if it has one.
std::optional<QMetaProperty> proprieteTexte(const QObject *pObjet)
{
    const QMetaObject *vMeta = pObjet->metaObject();
    const int vIndex = vMeta->indexOfProperty(PROPRIETE_TEXTE.constData());
    if (vIndex < 0)
        return std::nullopt;
    const QMetaProperty vPropriete = vMeta->property(vIndex);
    if (!vPropriete.isWritable() || vPropriete.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return vPropriete;
}

bool estUneImage(const QObject *pObjet)
{
    const auto *vLabel = qobject_cast<const QLabel *>(pObjet);
    return vLabel && (!vLabel->pixmap().isNull() || vLabel->movie());
}

// Qt names the parts it builds inside its widgets "qt_..." or "_q_...".
bool estUnePartieDeQt(const QObject *pObjet)
{
    const QString vNom = pObjet->objectName();
    return vNom.startsWith(QLatin1String("qt_")) || vNom.startsWith(QLatin1String("_q_"));
}

// Widgets whose children are all parts Qt builds for them (scroll buttons of a tab bar, the edit
// of a spin or combo box, the viewport and headers of a list or grid).
bool estUnControleFerme(const QObject *pObjet)
{
    return qobject_cast<const QTabBar *>(pObjet) || qobject_cast<const QAbstractSpinBox *>(pObjet) ||
           qobject_cast<const QComboBox *>(pObjet) || qobject_cast<const QLineEdit *>(pObjet) ||
           qobject_cast<const QAbstractItemView *>(pObjet);
}

// A typed password is never read into the tables (the editor would save it) nor overwritten.
bool estUnMotDePasse(const QObject *pObjet)
{
    const auto *vEdition = qobject_cast<const QLineEdit *>(pObjet);
    return vEdition && vEdition->echoMode() != QLineEdit::Normal;
}

bool porteUnTexte(QObject *pObjet)
{
    if (pObjet->objectName().isEmpty() || estUnePartieDeQt(pObjet) || estUneImage(pObjet) || estUnMotDePasse(pObjet) ||
        fenetres::estUnTexteDuFlux(pObjet))
        return false;
    return ongletsDeLaPage(pObjet) || proprieteTexte(pObjet);
}

QString texteDuControle(QObject *pControle)
{
    if (QTabWidget *vOnglets = ongletsDeLaPage(pControle))
        return vOnglets->tabText(vOnglets->indexOf(static_cast<QWidget *>(pControle)));
    return proprieteTexte(pControle)->read(pControle).toString();
}

void changeTexteDuControle(QObject *pControle, const QString &pTexte)
{
    // Unchanged texts are not set again: it spares the layouts a pass at every translation.
    if (texteDuControle(pControle) == pTexte)
        return;
    if (QTabWidget *vOnglets = ongletsDeLaPage(pControle))
        vOnglets->setTabText(vOnglets->indexOf(static_cast<QWidget *>(pControle)), pTexte);
    else
        proprieteTexte(pControle)->write(pControle, pTexte);
}

// Calls pAction with the key of every text-bearing control that pProprietaire owns, recursively.
void parcoursLesControles(QObject *pProprietaire, const QString &pNomFenetre,
                          const std::function<void(QObject *, const QString &)> &pAction)
{
    for (QObject *vComposant : fenetres::composantsPossedes(pProprietaire)) {
        if (porteUnTexte(vComposant))
            pAction(vComposant, pNomFenetre + QLatin1Char('.') + vComposant->objectName() + QLatin1String(".Text"));
        if (!estUnControleFerme(vComposant))
            parcoursLesControles(vComposant, pNomFenetre, pAction);
    }
}

} // namespace

void TTranslation::GetTextesDesFiches()
{
    for (QWidget *vFenetre : fenetres::liste()) {
        if (!estFormeExclue(vFenetre->objectName()))
            GetTextesDesComponents(vFenetre, vFenetre->objectName());
    }
}

void TTranslation::GetTextesDesComponents(QObject *pMycontrol, const QString &pFormName)
{
    noteFenetreCollectee(pFormName);
    parcoursLesControles(pMycontrol, pFormName, [this](QObject *pControle, const QString &pCle) {
        AddLigneControl(pCle, pCle, texteDuControle(pControle), false);
    });
}

void TTranslation::TranslateControls(int pPlang)
{
    setLanguage(pPlang);
    const TIndexControls vIndex = indexeLesControls(false);
    for (QWidget *vFenetre : fenetres::liste()) {
        if (!estFormeExclue(vFenetre->objectName()))
            appliqueLesTextes(vFenetre, vFenetre->objectName(), vIndex);
    }
}

void TTranslation::SetTextesDesComponents(QObject *pMycontrol, const QString &pFormName)
{
    appliqueLesTextes(pMycontrol, pFormName, indexeLesControls(false));
}

void TTranslation::appliqueLesTextes(QObject *pMycontrol, const QString &pFormName, const TIndexControls &pIndex)
{
    parcoursLesControles(pMycontrol, pFormName, [this, &pIndex](QObject *pControle, const QString &pCle) {
        bool vOk = false;
        const QString vTexte = texteDuControl(pIndex.cherche(pCle), vOk);
        if (vOk)
            changeTexteDuControle(pControle, vTexte);
    });
}

void TTranslation::TranslateLesControls(int pLang)
{
    TranslateControls(pLang);
    // What the windows take from the messages in code (the names read by assistive tools) follows
    // too; a widget passes the event on to its children, lent panels included.
    const auto vFenetres = fenetres::liste();
    for (QWidget *vFenetre : vFenetres) {
        QEvent vChangement(QEvent::LanguageChange);
        QCoreApplication::sendEvent(vFenetre, &vChangement);
    }
}

void TTranslation::rechargeLesTables(const QString &pDossier)
{
    videLesListes();
    LoadCsv(pDossier);
    AddFormToNoTranslate(FORME_EDITEUR);
    GetTextesDesFiches();
    SynchroniseControls();
}
