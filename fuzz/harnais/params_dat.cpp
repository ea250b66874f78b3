// The settings file "params.dat" in the hub folder (a user may edit it by hand).
// Property: what is read, saved and read again is what was read; the file stays one line.
#include "OutilsFuzz.h"
#include "Parametres.h"

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    outilsfuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pDonnees, std::size_t pTaille)
{
    const QString vChemin = TParametres::cheminFichier();
    EXIGE(!vChemin.isEmpty());
    {
        QFile vFichier(vChemin);
        EXIGE(vFichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray vContenu = outilsfuzz::octets(pDonnees, pTaille);
        EXIGE(vFichier.write(vContenu) == vContenu.size());
    }
    TParametres vLu;
    vLu.readParametres();
    (void)vLu.getLangueForDescription();
    const QByteArray vJson = vLu.versJson();
    EXIGE(!vJson.contains('\n') && !vJson.contains('\r'));

    EXIGE(vLu.saveParametres());
    TParametres vRelu;
    vRelu.readParametres();
    EXIGE(vRelu.versJson() == vJson);
    return 0;
}
