#include "BoiteMessageQt.h"
#include "DemarrageAutomatique.h"
#include "FenetresDuProgramme.h"
#include "IdentifiantsProxy.h"
#include "JournalCore.h"
#include "JournalDemarrage.h"
#include "MainWindow.h"
#include "MessagesCatalogue.h"
#include "Proxy.h"
#include "RepriseTelechargement.h"
#include "RunElevatedSupport.h"
#include "TachesDeFond.h"
#include "TutorielsVideo.h"
#include "Utilitaires.h"
#include "platform/ArretSurSignal.h"
#include "platform/CopiesTemporaires.h"
#include "platform/InstanceUnique.h"
#include "platform/Plateforme.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>

namespace {

QStringList argumentsSansProgramme(int pArgc, char **pArgv)
{
    QStringList vArguments;
    for (int vIndex = 1; vIndex < pArgc; ++vIndex)
        vArguments.append(QString::fromLocal8Bit(pArgv[vIndex]));
    return vArguments;
}

} // namespace

int main(int argc, char **argv)
{
    // A full disk or a file-size limit makes a write fail, which its writer reports.
    demarrage::marque("main");
    ignoreLeDepassementDeTailleDeFichier();
    const QStringList vArguments = argumentsSansProgramme(argc, argv);

    // A copy started to perform a privileged task does it and ends, before anything else exists.
    RunElevatedSupport::setTaskHandler(demarrageautomatique::gestionnaireTache);
    if (const auto vCode = RunElevatedSupport::traiteCopieElevee(vArguments))
        return *vCode;

    // The lock records the program's name, which tells a live holder from a recycled process id:
    // it must be the executable's file name, known before the application object exists.
    QCoreApplication::setApplicationName(
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), -1));
    TInstanceUnique vInstance(QStringLiteral("ZELVOORLIMO"));
    if (!vInstance.acquiert()) {
        // The running hub comes to the front, unless this start wants the hub hidden.
        if (std::none_of(vArguments.cbegin(), vArguments.cend(), TfrmMain::estArgumentMini))
            vInstance.demandeLePremierPlan(TDemandePremierPlan::depuisEnvironnement());
        return 0;
    }
    demarrage::marque("single instance");
    // Only the holder of the lock may: the copies of a running hub are not leftovers.
    plateforme::nettoieLesCopiesTemporairesDuHub();
    // Interrupted installer downloads too old, or too broken, to be continued go as well: in the
    // installers' folder, and in the hub folder, where earlier releases saved every installer.
    if (!plateforme::dossierSpecial(plateforme::DossierSpecial::DonneesApplication).isEmpty()) {
        const QString vInstallateurs = getDossierInstallateurs();
        for (const QString &vDossier : {QFileInfo(vInstallateurs).absolutePath(), vInstallateurs}) {
            for (const QString &vNom : TRepriseTelechargement::nomsDesCibles(vDossier))
                TRepriseTelechargement::nettoieAuDemarrage(vDossier, vNom, QDateTime::currentDateTime());
        }
    }

    // No web engine here: the tutorial player is a program of its own (zelvo-video), started when
    // a video first opens, so the hub loads neither a GL driver nor the engine at start.
    demarrage::marque("before application");
    QApplication vApplication(argc, argv);
    demarrage::marque("application");
    // No display name: the platform would append it to every window title, and the main window's
    // caption already starts with the hub's name.
    QApplication::setDesktopFileName(QStringLiteral("zelvo-hub"));
    // Closing the main window may only hide it: the program ends when the main window says so.
    QApplication::setQuitOnLastWindowClosed(false);
    installeArretSurSignal(&vApplication);

    installeBoitesMessageQt([] { return TTextesBoutonsBoite{lb_oui, lb_non, lb_ok}; });
    // Addresses go to the desktop's opener, whose end tells when no program took one.
    plateforme::installeOuvreur(plateforme::ouvreurXdgOpen());
    // Firms often reach the Internet only through a proxy: every request follows the system's.
    proxy::utiliseLaConfigurationDuSysteme();
    // A proxy that wants credentials gets them from the secret store or from the user.
    TGardienProxy vGardienProxy(texteDuMessage);

    // The workers belong to the program: declared before the windows, the pool outlives them, and
    // its destruction waits only a bounded time for what still runs.
    TTachesDeFond vTaches;
    // Every road out (close, "Quitter", a signal, the session's end) stops the workers at once;
    // the windows then save the settings and free the objects while they finish.
    QObject::connect(&vApplication, &QCoreApplication::aboutToQuit, &vTaches, &TTachesDeFond::demandeArret);

    // The video window is made the first time a tutorial plays, not before; it starts the player.
    TFenetresDuProgramme::declareLecteurVideo([] { return new TfrmTutorielsVideo; });
    demarrage::marque("before windows");
    TFenetresDuProgramme vFenetres(vArguments);
    demarrage::marque("windows");
    TAppelsInstance vAppels(vInstance.cheminAppel());
    QObject::connect(&vAppels, &TAppelsInstance::premierPlanDemande, vFenetres.frmMain,
                     [vMain = vFenetres.frmMain](const TDemandePremierPlan &pDemande) {
                         // Without the token of the start the user just made, a Wayland compositor leaves the window
                         // where it is.
                         const bool vJeton = pDemande.confieALaPlateforme();
                         vMain->afficheAuPremierPlan();
                         if (vJeton)
                             qCInfo(lcCore).noquote()
                                 << "activation token of the second start given to the window:"
                                 << pDemande.jetonActivation
                                 << "- left unused by the platform:" << TDemandePremierPlan::retireLeJetonRestant();
                         qCInfo(lcCore) << "window on screen after a second start:"
                                        << (vMain->isVisible() && !vMain->isMinimized());
                     });
    vAppels.ecoute();
    vFenetres.frmMain->show();
    demarrage::marque("shown");
    return QApplication::exec();
}
