#include "BoiteMessageQt.h"

#include "BoiteMessage.h"

#include <QAbstractButton>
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

// A standard button named in the hub's language, Qt's word kept when the table has none.
void nomme(QMessageBox &pBoite, QMessageBox::StandardButton pBouton, const QString &pTexte)
{
    if (QAbstractButton *vBouton = pBoite.button(pBouton); vBouton && !pTexte.isEmpty())
        vBouton->setText(pTexte);
}

} // namespace

void installeBoitesMessageQt(std::function<TTextesBoutonsBoite()> pTextes)
{
    const auto vTextes = [pTextes] { return pTextes ? pTextes() : TTextesBoutonsBoite{}; };
    boiteMessage::installe(
        [vTextes](boiteMessage::TGenre pGenre, const QString &pTexte, const std::function<void()> &pSuite) {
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
            nomme(*vBoite, QMessageBox::Ok, vTextes().ok);
            vBoite->setAttribute(Qt::WA_DeleteOnClose);
            vBoite->setWindowModality(Qt::ApplicationModal);
            if (pSuite)
                QObject::connect(vBoite, &QMessageBox::finished, vBoite, [pSuite] { pSuite(); });
            vBoite->show();
        });
    boiteMessage::installeQuestion([vTextes](const QString &pTexte, const std::function<void(bool)> &pSuite) {
        QWidget *vParent = QApplication::activeWindow();
        auto *vBoite =
            new QMessageBox(QMessageBox::Question, titre(vParent), pTexte, QMessageBox::Yes | QMessageBox::No, vParent);
        const TTextesBoutonsBoite vNoms = vTextes();
        nomme(*vBoite, QMessageBox::Yes, vNoms.oui);
        nomme(*vBoite, QMessageBox::No, vNoms.non);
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
