#pragma once

#include "GenreInstallateur.h"
#include "LogicielATelecharger.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

class TTransactionPaquets;

namespace plateforme {
class TFinDeProcessus;
}

// The installers started by the hub, each watched until it ends by the event loop of the thread
// that started it (woken by the kernel, not by a timer). Which
// programs are being installed is kept here by software code, so the software views can ask it
// whatever happened to the catalogue in between.
class TInstallations : public QObject
{
    Q_OBJECT

public:
    explicit TInstallations(QObject *pParent = nullptr);
    // Stops watching at once; the installers themselves keep running.
    ~TInstallations() override;

    // Makes pChemin executable and starts it in its own folder when its content is a program or a
    // script; nothing waits for it. A package is handed to PackageKit (the desktop asks for the
    // administrator password), its progress told by the package signals, and the package name kept
    // for the program once PackageKit installed it for the hub (never one the system already had);
    // without PackageKit it is left for the user's package tool.
    // Anything else is removed, the user told; an AppImage is placed among the user's
    // applications. The signals come later, from the event loop: installationTerminee() always
    // follows, also when nothing started.
    void lance(const TLogicielATelecharger &pLogiciel, const QString &pChemin);

    // For a download that is not run: tells the user why; a package is kept for the system's
    // package tool, a file of any other kind is removed.
    static void signaleRefus(TGenreInstallateur pGenre, const QString &pChemin);

    // Asks PackageKit to cancel the installation of pXiocd's package, when one runs.
    void annuleInstallationPaquet(const QString &pXiocd);
    bool paquetEnCours(const QString &pXiocd) const { return FPaquetsEnCours.contains(pXiocd); }
    // The bus PackageKit is asked on: the system bus, a private one for the tests.
    void utiliseBusPaquets(const QDBusConnection &pBus) { FBusPaquets = pBus; }

    // True from the installer's start until its end is reported.
    bool estEnCoursDInstallation(const QString &pXiocd) const { return FEnCours.value(pXiocd) > 0; }
    QStringList codesEnCoursDInstallation() const { return FEnCours.keys(); }
    // Number of installers still watched.
    int nombreEnCours() const { return FNombreSurveilles; }

    // True when the hub knows how to remove pLogiciel: a system package is recorded for it, its
    // AppImage is there, or the folder of its installed program holds an uninstaller; never while
    // it is being installed or removed. Looks at a few file attributes and the small file of
    // packages only.
    bool peutDesinstaller(const TLogicielATelecharger &pLogiciel) const;
    // Removes pLogiciel the way it came: a package through PackageKit (the desktop asks for the
    // administrator password), an AppImage with its entry and icon on a worker, a script-installed
    // program by its own uninstaller, started without a shell and watched as an installer is, and
    // only when no other user could have changed it or its folders (plateforme::TProgrammeVerifie).
    // desinstallationTerminee() always follows, from the event loop, also when nothing could be
    // done; messageDeDesinstallation() then tells the package service's reason, or why the
    // uninstaller was not started, if any.
    void desinstalle(const TLogicielATelecharger &pLogiciel);
    QString messageDeDesinstallation(const QString &pXiocd) const { return FMessagesDesinstallation.value(pXiocd); }
    bool estEnCoursDeDesinstallation(const QString &pXiocd) const { return FDesinstallations.contains(pXiocd); }

    // The uninstaller beside a script-installed program whose main file is pRepertoireProgramFiles
    // (relative to the program-files folder): "uninstall" or "uninstall.sh" in that file's own
    // folder, a regular executable file (a program or a script), not a link, lying in that folder
    // once every link is resolved, the folder itself inside the program-files folder. Empty when
    // there is none, or the program is not installed.
    static QString desinstalleurDe(const QString &pRepertoireProgramFiles);
    // The names an uninstaller goes by, in the order they are looked for.
    static const QStringList &nomsDesinstalleur();

Q_SIGNALS:
    void installationDemarree(const QString &pXiocd);
    // On the user-interface thread, once the program is no longer counted as being installed.
    void installationTerminee(const QString &pXiocd, bool pDemarree, int pCodeSortie);
    // On the user-interface thread, once the removal of pXiocd has ended; pReussie: the program is gone.
    void desinstallationTerminee(const QString &pXiocd, bool pReussie);
    // The installation of a package: its progress (0..100, -1 when unknown), what the package
    // service is doing, then its end with the text for the user, just before installationTerminee().
    void progressionPaquet(const QString &pXiocd, int pPourcent);
    void etatPaquet(const QString &pXiocd, const QString &pTexte);
    void paquetTermine(const QString &pXiocd, bool pReussi, const QString &pMessage);

private:
    void retirePaquet(const QString &pXiocd, const QString &pPaquet);
    void retireAppImage(const QString &pXiocd);
    void lanceDesinstalleur(const QString &pXiocd, const QString &pDesinstalleur);
    void desinstallationFinie(const QString &pXiocd, bool pReussie);

    // Tells, from the event loop, that nothing was started for pXiocd.
    void refuse(const QString &pXiocd);
    // An AppImage is kept for the user rather than run: copied on a worker, counted as being
    // installed meanwhile.
    void placeAppImage(const TLogicielATelecharger &pLogiciel, const QString &pChemin);
    // A package goes to PackageKit: its name is read on a worker first, so that a package already
    // installed at that version is not installed again, and one the system did not have is kept
    // pending for the program until its end is known.
    void lancePaquet(const TLogicielATelecharger &pLogiciel, const QString &pChemin);
    // pNouveau: the package the system did not have before (kept pending), empty otherwise.
    void demarrePaquet(const QString &pXiocd, const QString &pChemin, const QString &pNouveau);
    // What becomes of the package kept pending: the program's once the hub's own installation
    // succeeded, dropped when nothing was installed, kept when the end is not known.
    enum class TSuiteEnAttente { Enregistre, Oublie, Garde };
    void finPaquet(const QString &pXiocd, bool pReussi, const QString &pMessage, const QString &pNouveau = {},
                   TSuiteEnAttente pSuite = TSuiteEnAttente::Oublie);
    void termineFinPaquet(const QString &pXiocd, bool pReussi, const QString &pMessage);
    void demarree(const QString &pXiocd, qint64 pPid);
    void terminee(const QString &pXiocd, bool pDemarree, int pCodeSortie);

    QHash<QString, int> FEnCours;                                  // number of installers running per software code
    int FNombreSurveilles = 0;                                     // started, their end not reported yet
    QHash<QString, QPointer<TTransactionPaquets>> FPaquetsEnCours; // by software code, once started
    QSet<QString> FPaquetsAnnules;                                 // cancelled before their transaction started
    QDBusConnection FBusPaquets = QDBusConnection::systemBus();
    QSet<QString> FDesinstallations;                  // software codes being removed
    QHash<QString, QString> FMessagesDesinstallation; // the package service's text of the last removal
};
