#pragma once

#include "IdentifiantsProxy.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The proxy credentials dialogs a test sees and answers, as the user does (for the window tests).
namespace dialoguesproxy {

inline int ouverts()
{
    int vNombre = 0;
    for (QWidget *vFenetre : QApplication::topLevelWidgets())
        vNombre += qobject_cast<TfrmIdentifiantsProxy *>(vFenetre) && vFenetre->isVisible() ? 1 : 0;
    return vNombre;
}

// The one on screen, null when none is.
inline TfrmIdentifiantsProxy *ouvert()
{
    for (QWidget *vFenetre : QApplication::topLevelWidgets()) {
        if (auto *vDialogue = qobject_cast<TfrmIdentifiantsProxy *>(vFenetre); vDialogue && vDialogue->isVisible())
            return vDialogue;
    }
    return nullptr;
}

// Typed in, then "OK".
inline void repond(TfrmIdentifiantsProxy *pDialogue, const QString &pUtilisateur, const QString &pMotDePasse)
{
    QTest::keyClicks(pDialogue->findChild<QLineEdit *>(QStringLiteral("edUtilisateur")), pUtilisateur);
    QTest::keyClicks(pDialogue->findChild<QLineEdit *>(QStringLiteral("edMotDePasse")), pMotDePasse);
    QTest::mouseClick(pDialogue->findChild<QPushButton *>(QStringLiteral("btValider")), Qt::LeftButton);
}

} // namespace dialoguesproxy
