#include "BoiteMessageQt.h"

#include "BoiteMessage.h"

#include <QApplication>
#include <QMessageBox>

void installeBoitesMessageQt()
{
    boiteMessage::installe([](boiteMessage::TGenre pGenre, const QString &pTexte) {
        QWidget *vParent = QApplication::activeWindow();
        const QString vTitre = QApplication::applicationDisplayName();
        switch (pGenre) {
        case boiteMessage::TGenre::Information: QMessageBox::information(vParent, vTitre, pTexte); break;
        case boiteMessage::TGenre::Avertissement: QMessageBox::warning(vParent, vTitre, pTexte); break;
        case boiteMessage::TGenre::Erreur: QMessageBox::critical(vParent, vTitre, pTexte); break;
        }
    });
}
