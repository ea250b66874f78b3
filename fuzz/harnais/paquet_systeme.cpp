// A downloaded system package whose name and version the hub reads: an RPM header read here, or a
// Debian archive checked here before dpkg-deb reads its control fields. The input is the file.
// Properties: nothing read is ever a name a package tool would take for an option or a path, nor
// a version outside the characters of package versions; the file is never made runnable.
#include "OutilsFuzz.h"

#include "NomPaquet.h"
#include "platform/Plateforme.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    outilsfuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pDonnees, std::size_t pTaille)
{
    const QByteArray vContenu = outilsfuzz::octets(pDonnees, pTaille);
    const QString vChemin = outilsfuzz::dossierTemporaire() + QStringLiteral("/paquet.bin");
    {
        QFile vFichier(vChemin);
        EXIGE(vFichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXIGE(vFichier.write(vContenu) == vContenu.size());
    }
    const std::optional<TPaquetLu> vPaquet = lisPaquet(vChemin);
    if (vPaquet) {
        EXIGE(plateforme::estUnNomDePaquet(vPaquet->nom));
        EXIGE(!vPaquet->nom.startsWith(QLatin1Char('-')) && !vPaquet->nom.contains(QLatin1Char('/')));
        static const QRegularExpression VERSION(
            QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9.+~:_-]{1,128}")));
        EXIGE(VERSION.match(vPaquet->version).hasMatch());
        EXIGE(nomDuPaquet(vChemin) == vPaquet->nom);
    } else {
        EXIGE(!nomDuPaquet(vChemin));
    }
    EXIGE(!(QFile::permissions(vChemin) & QFileDevice::ExeOwner));
    return 0;
}
