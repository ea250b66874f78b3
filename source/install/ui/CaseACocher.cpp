/*
 * Builds a check box beside a wrapping text label and presents them as one control: the text, the
 * accessible name and the checked state all pass through to the inner box, and a click on either
 * part emits the same clicked signal.
 */
#include "CaseACocher.h"

#include "Controles.h"
#include "Design.h"

#include <QCheckBox>
#include <QHBoxLayout>

TCaseACocher::TCaseACocher(const QString &pNom, const QString &pTexte, QWidget *pParent) : QWidget(pParent)
{
    setObjectName(pNom);
    auto *vLigne = new QHBoxLayout(this);
    vLigne->setContentsMargins(0, 0, 0, 0);
    vLigne->setSpacing(12);
    FCase = new QCheckBox(this);
    FCase->setCursor(Qt::PointingHandCursor);
    FCase->setStyleSheet(QStringLiteral("QCheckBox::indicator{width:20px;height:20px}"));
    FTexte = new TTexte(this);
    FTexte->setWordWrap(true);
    FTexte->setFont(design::police(16));
    design::couleurTexte(FTexte, design::GRIS_FONCE);
    FTexte->setCursor(Qt::PointingHandCursor);
    // Top-aligned so the box stays beside the first line when the text wraps; the text takes all
    // the remaining width.
    vLigne->addWidget(FCase, 0, Qt::AlignTop);
    vLigne->addWidget(FTexte, 1);
    setText(pTexte);

    connect(FCase, &QCheckBox::clicked, this, &TCaseACocher::clicked);
    connect(clics(FTexte), &TSurveillantClic::clicked, this, [this] {
        // A disabled box ignores clicks on its text too, just as it ignores clicks on itself.
        if (!FCase->isEnabled())
            return;
        FCase->toggle();
        // toggle() does not emit QCheckBox::clicked, so the signal is sent here to match a click
        // on the box.
        Q_EMIT clicked();
    });
}

QString TCaseACocher::text() const
{
    return FTexte->text();
}

void TCaseACocher::setText(const QString &pTexte)
{
    FTexte->setText(pTexte);
    // The box shows no text of its own, so the label's text becomes its accessible name.
    FCase->setAccessibleName(pTexte);
}

bool TCaseACocher::isChecked() const
{
    return FCase->isChecked();
}

void TCaseACocher::setChecked(bool pCoche)
{
    FCase->setChecked(pCoche);
}
