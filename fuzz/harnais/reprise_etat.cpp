// The side file of an interrupted installer download ("setup.exe.<key>.reprise"), which a crash,
// a full disk or another program may have left broken. The input is the side file; the address
// it is read for is fixed.
// Properties: a side file that reads gives what a continuation may send back to a server (a
// usable validator, a size within bounds) and reads the same once written again; the start-up
// cleaning keeps the download exactly when it can be continued, and leaves no side file alone.
#include "OutilsFuzz.h"

#include "RepriseTelechargement.h"
#include "TransfertFichier.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    outilsfuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pDonnees, std::size_t pTaille)
{
    const QByteArray vContenu = outilsfuzz::octets(pDonnees, pTaille);
    QDir vDossier(outilsfuzz::dossierTemporaire() + QStringLiteral("/reprise"));
    vDossier.removeRecursively();
    EXIGE(QDir().mkpath(vDossier.path()));
    const QString vDestination = vDossier.filePath(QStringLiteral("setup.exe"));
    const QUrl vUrl(QStringLiteral("https://installeurs.zelvo.test/v2/setup.exe?b=1"));
    const QString vEtat = TRepriseTelechargement::cheminEtat(vDestination, vUrl);
    const QString vPartiel = TRepriseTelechargement::cheminPartiel(vDestination, vUrl);
    {
        QFile vFichier(vEtat);
        EXIGE(vFichier.open(QIODevice::WriteOnly));
        EXIGE(vFichier.write(vContenu) == vContenu.size());
    }

    const std::optional<TRepriseTelechargement> vLu = TRepriseTelechargement::lit(vEtat, vUrl);
    if (vLu) {
        EXIGE(TRepriseTelechargement::validateurUtilisable(vLu->validateur));
        EXIGE(!vLu->validateur.contains('\r') && !vLu->validateur.contains('\n'));
        EXIGE(vLu->tailleTotale > 0 && vLu->tailleTotale <= TTransfertFichier::TAILLE_MAX);
        EXIGE(vLu->url.adjusted(QUrl::RemoveFragment).toEncoded() == vUrl.toEncoded());
        const QString vCopie = vDossier.filePath(QStringLiteral("copie.reprise"));
        EXIGE(vLu->ecrit(vCopie));
        const std::optional<TRepriseTelechargement> vRelu = TRepriseTelechargement::lit(vCopie, vUrl);
        EXIGE(vRelu && vRelu->validateur == vLu->validateur && vRelu->tailleTotale == vLu->tailleTotale);
        EXIGE(QFile::remove(vCopie));
    }
    // The validator and date rules take any header value.
    const qsizetype vMilieu = vContenu.size() / 2;
    (void)TRepriseTelechargement::dateDeModificationForte(vContenu.left(vMilieu), vContenu.mid(vMilieu));
    (void)TRepriseTelechargement::validateurUtilisable(vContenu);

    // A part of one byte beside it: kept at start-up only when it can be continued.
    {
        QFile vFichier(vPartiel);
        EXIGE(vFichier.open(QIODevice::WriteOnly) && vFichier.write("z", 1) == 1);
    }
    const QStringList vRetires = TRepriseTelechargement::nettoieAuDemarrage(
        vDossier.path(), QStringLiteral("setup.exe"), QDateTime::currentDateTime());
    const bool vGarde = vLu && vLu->tailleTotale > 1;
    EXIGE(QFileInfo::exists(vPartiel) == vGarde);
    EXIGE(QFileInfo::exists(vEtat) == vGarde);
    EXIGE(vRetires.size() == (vGarde ? 0 : 2));
    return 0;
}
