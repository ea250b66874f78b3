#include "BoiteMessageQt.h"

#include "BoiteMessage.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// The box says whose it is: the title of the window it opens over (the main window's caption
// names the hub), else the application's name.
QString titre(const QWidget *pParent)
{
    return pParent && !pParent->windowTitle().isEmpty() ? pParent->windowTitle()
                                                        : QApplication::applicationDisplayName();
}

} // namespace

void installeBoitesMessageQt()
{
    boiteMessage::installe([](boiteMessage::TGenre pGenre, const QString &pTexte, const std::function<void()> &pSuite) {
        QWidget *vParent = QApplication::activeWindow();
        QMessageBox::Icon vIcone = QMessageBox::Information;
        switch (pGenre) {
        case boiteMessage::TGenre::Information: vIcone = QMessageBox::Information; break;
        case boiteMessage::TGenre::Avertissement: vIcone = QMessageBox::Warning; break;
        case boiteMessage::TGenre::Erreur: vIcone = QMessageBox::Critical; break;
        }
        // Modal, but without an event loop of its own: the window's thread goes on, and what
        // must follow the box runs when it is closed.
        auto *vBoite = new QMessageBox(vIcone, titre(vParent), pTexte, QMessageBox::Ok, vParent);
        vBoite->setAttribute(Qt::WA_DeleteOnClose);
        vBoite->setWindowModality(Qt::ApplicationModal);
        if (pSuite)
            QObject::connect(vBoite, &QMessageBox::finished, vBoite, [pSuite] { pSuite(); });
        vBoite->show();
    });
    boiteMessage::installeQuestion([](const QString &pTexte, const std::function<void(bool)> &pSuite) {
        QWidget *vParent = QApplication::activeWindow();
        auto *vBoite =
            new QMessageBox(QMessageBox::Question, titre(vParent), pTexte, QMessageBox::Yes | QMessageBox::No, vParent);
        vBoite->setAttribute(Qt::WA_DeleteOnClose);
        vBoite->setWindowModality(Qt::ApplicationModal);
        // Escape and the title bar's close answer No, the escape button of a Yes/No box.
        QObject::connect(vBoite, &QMessageBox::finished, vBoite, [vBoite, pSuite] {
            const bool vOui = vBoite->clickedButton() == vBoite->button(QMessageBox::Yes);
            if (pSuite)
                pSuite(vOui);
        });
        vBoite->show();
    });
}
