#pragma once

#include <QWidget>

class QCheckBox;
class TTexte;

// A check box whose text wraps over several lines: the settings' long option texts would never
// fit one line. Its text is the control's own (the translation key is the box's name); a click
// on the text ticks the box as a click on the box does.
class TCaseACocher : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    TCaseACocher(const QString &pNom, const QString &pTexte, QWidget *pParent);

    QString text() const;
    void setText(const QString &pTexte);
    bool isChecked() const;
    void setChecked(bool pCoche);
    // The box itself, for the tests that click it.
    QCheckBox *caseACocher() const { return FCase; }

Q_SIGNALS:
    // The user ticked or unticked the box (not setChecked).
    void clicked();

private:
    QCheckBox *FCase;
    TTexte *FTexte;
};
