/*
 * Gives every harness the same process state: prepare makes one temporary folder, points each
 * per-user folder variable at its own subfolder, turns off network and logging, and creates the Qt
 * application; dossierTemporaire hands that folder back, and echec ends the run on a broken
 * property.
 */
#include "OutilsFuzz.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace outilsfuzz {

namespace {

std::unique_ptr<QTemporaryDir> &temporaire()
{
    // Built empty and filled only by prepare; a function-local static keeps the folder alive until
    // the process exits.
    static std::unique_ptr<QTemporaryDir> vDossier;
    return vDossier;
}

} // namespace

void prepare()
{
    // A second call, or a process that already has an application, changes nothing.
    if (QCoreApplication::instance())
        return;
    temporaire() = std::make_unique<QTemporaryDir>();
    const QString vRacine = temporaire()->path();
    for (const char *vVariable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString vDossier = vRacine + QLatin1Char('/') + QLatin1String(vVariable);
        QDir().mkpath(vDossier);
        // Owner-only access (mode 0700), the mode Qt expects of a runtime folder.
        QFile::setPermissions(vDossier, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(vVariable, vDossier.toLocal8Bit());
    }
    qputenv("ZELVO_NETWORK", "offline");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Millions of inputs each logging a warning would only slow the run down.
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    // Static because QCoreApplication keeps references to argc and argv for its whole life.
    static int vArgc = 1;
    static char vNom[] = "fuzz";
    static char *vArgv[] = {vNom, nullptr};
    new QCoreApplication(vArgc, vArgv);
}

QString dossierTemporaire()
{
    // Empty until prepare has run.
    return temporaire() ? temporaire()->path() : QString();
}

void echec(const char *pPropriete, const char *pFichier, int pLigne)
{
    std::fprintf(stderr, "%s:%d: property broken: %s\n", pFichier, pLigne, pPropriete);
    // Flushed so the message is not lost when abort ends the process.
    std::fflush(stderr);
    std::abort();
}

} // namespace outilsfuzz
