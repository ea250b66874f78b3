/*
 * Turns one of the two task texts into writing or removing the session's autostart entry, and the
 * outcome into an exit code. The settings file is read only for the launch task, to choose whether
 * the entry carries "mini".
 */
#include "DemarrageAutomatique.h"

#include "Parametres.h"
#include "platform/EntreeDemarrage.h"

#include <QFile>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcInstall)

namespace demarrageautomatique {

namespace {

// Closing hides the hub (1) unless the settings file says otherwise.
int statusFermerDuFichier()
{
    // A missing file stays missing: this task is no first launch.
    if (!QFile::exists(TParametres::cheminFichier()))
        return TParametres().statusFermer();
    // The file exists here, so its saved values replace those a fresh TParametres starts with.
    TParametres vParametres;
    vParametres.readParametres();
    return vParametres.statusFermer();
}

} // namespace

int executeTache(const QString &pTache, const QString &pExecutable)
{
    TReussite vFaite;
    if (pTache == TACHE_LANCEMENT) {
        const QStringList vArguments =
            statusFermerDuFichier() == 1 ? QStringList{QStringLiteral("mini")} : QStringList{};
        vFaite = plateforme::ecritEntreeDemarrage(pExecutable, vArguments);
    } else if (pTache == TACHE_ENLEVER) {
        vFaite = plateforme::supprimeEntreeDemarrage();
    } else {
        // An unknown text touches no entry and returns 31.
        return CODE_TACHE_INCONNUE;
    }
    if (vFaite)
        return CODE_REUSSI;
    // A failed write and a failed removal both end here with 29.
    qCWarning(lcInstall) << "autostart entry not changed:" << vFaite.message();
    return CODE_ECRITURE_IMPOSSIBLE;
}

int gestionnaireTache(const QString &pTache)
{
    return executeTache(pTache, plateforme::cheminExecutableCourant());
}

bool estActif()
{
    return plateforme::entreeDemarrageExiste();
}

} // namespace demarrageautomatique
