// The translation tables beside the executable (any user may edit them with the translation
// editor). Property: a table written back and read again is the table that was read.
#include "CsvTraduction.h"
#include "OutilsFuzz.h"

#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    outilsfuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pDonnees, std::size_t pTaille)
{
    const QByteArray vContenu = outilsfuzz::octets(pDonnees, pTaille);

    const csvTraduction::TTableCsv vTable = csvTraduction::lis(vContenu);
    const csvTraduction::TTableCsv vRelue = csvTraduction::lis(csvTraduction::ecris(vTable.lignes));
    if (vRelue.lignes != vTable.lignes) {
        for (const auto *vListe : {&vTable.lignes, &vRelue.lignes}) {
            std::fprintf(stderr, "--\n");
            for (const QStringList &vLigne : *vListe)
                std::fprintf(stderr, "%s\n",
                             qPrintable(vLigne.join(QStringLiteral("|")).toUtf8().toPercentEncoding("|")));
        }
    }
    EXIGE(vRelue.lignes == vTable.lignes);
    EXIGE(vRelue.nbColonnes == vTable.nbColonnes);

    const QStringList vLignes = csvTraduction::lisLignesSimples(vContenu);
    (void)csvTraduction::ecrisLignesSimples(vLignes);
    return 0;
}
