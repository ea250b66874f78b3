#pragma once

#include "TutorielJson.h"
#include "VueLogiciels.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <vector>

class TCacheImages;

// What a tutorial's card or line shows, copied when the page is drawn (a reload of the catalogue
// frees the entries). The tutorial itself is copied too: its button plays it.
struct TCarteTutoriel {
    TTutorielJson tutoriel;
    QString nom;
    QString vignette;
    // The owning program's name and destinations; a tutorial of a program the catalogue does not
    // hold shows its title alone.
    QString nomLogiciel;
    bool desktop = false;
    bool mobile = false;
    bool web = false;
};

// The listed tutorials of the tutorial page, shared by its card grid and its list of lines.
class TModeleTutoriels : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &pParent = {}) const override;
    QVariant data(const QModelIndex &pIndex, int pRole) const override;

    void remplace(std::vector<TCarteTutoriel> pCartes);
    const TCarteTutoriel &carte(int pLigne) const { return FCartes[static_cast<std::size_t>(pLigne)]; }

private:
    std::vector<TCarteTutoriel> FCartes;
};

// Paints a tutorial's card (320 x 270) or line (990 x 80); a click on its "lb_consulter" button
// plays it.
class TDelegueTutoriels : public TDelegueCartes
{
    Q_OBJECT

public:
    TDelegueTutoriels(TVueLogiciels pVue, TCacheImages &pImages, QObject *pParent = nullptr);

    static QSize tailleCellule(TVueLogiciels pVue);
    // The button and the white card in a cell, in design units.
    static QRect rectBouton(TVueLogiciels pVue);
    static QRect rectCarte(TVueLogiciels pVue);

    void paint(QPainter *pPeintre, const QStyleOptionViewItem &pOption, const QModelIndex &pIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem &pOption, const QModelIndex &pIndex) const override;
    bool editorEvent(QEvent *pEvent, QAbstractItemModel *pModele, const QStyleOptionViewItem &pOption,
                     const QModelIndex &pIndex) override;
    // Its "lb_consulter" button.
    std::vector<TBoutonDeCellule> boutonsDe(const QModelIndex &pIndex) override;

Q_SIGNALS:
    void boutonClique(int pLigne);

private:
    void peintVignette(QPainter &pPeintre, const QString &pUrl, const QRect &pRect) const;
    void peintBouton(QPainter &pPeintre, const QRect &pRect) const;

    TVueLogiciels FVue;
    TCacheImages &FImages;
};
