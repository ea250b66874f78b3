#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every harness shares: a Qt application, per-user folders in a temporary folder (never the
// real home), no log output, and a check that stops the run on a broken property.
namespace outilsfuzz {

// Called once, from LLVMFuzzerInitialize (libFuzzer) or by the replay program.
void prepare();

// The temporary folder standing for the user's home.
QString dossierTemporaire();

inline QByteArray octets(const std::uint8_t *pDonnees, std::size_t pTaille)
{
    return QByteArray(reinterpret_cast<const char *>(pDonnees), static_cast<qsizetype>(pTaille));
}

// Prints the broken property and aborts, which libFuzzer reports as a crash and ctest as a failure.
[[noreturn]] void echec(const char *pPropriete, const char *pFichier, int pLigne);

} // namespace outilsfuzz

#define EXIGE(pCondition)                                                                                              \
    do {                                                                                                               \
        if (!(pCondition))                                                                                             \
            outilsfuzz::echec(#pCondition, __FILE__, __LINE__);                                                        \
    } while (false)

// Every harness defines both, so the replay program can call them.
extern "C" int LLVMFuzzerInitialize(int *pArgc, char ***pArgv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pDonnees, std::size_t pTaille);
