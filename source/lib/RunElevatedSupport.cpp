/*
 * Keeps the program's one task handler and routes to it both RunElevated and the start-up path
 * that sees the marker switch. On that path, the task is rebuilt from the remaining arguments, and
 * a handler code equal to CODE_PROCESSUS_ACTIF is reported as CODE_ECHEC.
 */
#include "RunElevatedSupport.h"

namespace RunElevatedSupport {

namespace {

TGestionnaireTache &gestionnaire()
{
    // A function-local static, built on first use, so registering and calling never depend on the
    // order in which statics start.
    static TGestionnaireTache vGestionnaire;
    return vGestionnaire;
}

bool estLeMarqueur(const QString &pArgument)
{
    // Either "/" or "-" followed by the exact marker, in any letter case; "--" followed by the
    // marker does not match.
    return (pArgument.startsWith(QLatin1Char('/')) || pArgument.startsWith(QLatin1Char('-'))) &&
           pArgument.mid(1).compare(marqueur(), Qt::CaseInsensitive) == 0;
}

int appelleGestionnaire(const QString &pTache)
{
    // With no handler registered, CODE_PAS_DE_GESTIONNAIRE is returned and nothing runs.
    return gestionnaire() ? gestionnaire()(pTache) : CODE_PAS_DE_GESTIONNAIRE;
}

} // namespace

void setTaskHandler(TGestionnaireTache pGestionnaire)
{
    gestionnaire() = std::move(pGestionnaire);
}

QString marqueur()
{
    return QStringLiteral("7A3F19C2E4B84D06A1C5F08E9B2D6E41");
}

bool estEleve()
{
    return true;
}

int RunElevated(const QString &pTache)
{
    return appelleGestionnaire(pTache);
}

std::optional<int> traiteCopieElevee(const QStringList &pArguments)
{
    if (std::none_of(pArguments.cbegin(), pArguments.cend(), estLeMarqueur))
        return std::nullopt;
    if (!estEleve())
        return CODE_NON_ELEVE;

    QStringList vMorceaux;
    for (const QString &vArgument : pArguments) {
        if (estLeMarqueur(vArgument))
            continue;
        // Arguments containing a space are quoted, so {marker, "x", "a b"} becomes the task `x "a
        // b"`.
        vMorceaux.append(vArgument.contains(QLatin1Char(' ')) ? QLatin1Char('"') + vArgument + QLatin1Char('"')
                                                              : vArgument);
    }
    const int vCode = appelleGestionnaire(vMorceaux.join(QLatin1Char(' ')).trimmed());
    // The code of a process still running must never be read as this copy's result.
    return vCode == CODE_PROCESSUS_ACTIF ? CODE_ECHEC : vCode;
}

} // namespace RunElevatedSupport
