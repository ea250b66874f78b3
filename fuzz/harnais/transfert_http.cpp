// The installer download's HTTP reader (status line, headers, Content-Length, chunked bodies,
// redirects, the continuation of a kept part with its validator and Content-Range), through
// scripted connections: each connection gives one answer of the script, piece by piece as the
// reader asks for more.
//
// Input: a first line "<flags>" or "<flags>|<validator>|<total size>|<bytes kept>", then the
// answers separated by 0x1E, each cut into pieces by 0x1F. Flags (a digit): 1 = a kept part and
// its side file are there before the download, 2 = the SHA-256 of "zelvo" is expected, 4 = the
// connection ends without the secure closing message. A piece that is the single byte 0x15 is a
// lost connection, 0x18 the hub ending (the part is kept), 0x19 the user cancelling.
//
// Properties: exactly one end; a success leaves the whole file and nothing else, anything else no
// file; a part kept for later has its sound side file and is shorter than the file; a kept part
// is continued with its range and validator; no request carries a broken header line.
#include "OutilsFuzz.h"

#include "ConnexionHttp.h"
#include "EmpreinteSha256.h"
#include "RepriseTelechargement.h"
#include "TransfertFichier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

constexpr char SEPARATEUR_REPONSES = '\x1E';
constexpr char SEPARATEUR_MORCEAUX = '\x1F';
constexpr char COUPURE = '\x15';
constexpr char FIN_DU_HUB = '\x18';
constexpr char ANNULATION = '\x19';
// A kept part larger than this is not worth writing for each input.
constexpr qint64 PARTIE_GARDEE_MAX = 64 * 1024;

struct TScript {
    QList<QList<QByteArray>> reponses;
    qsizetype suivante = 0;
    QList<QByteArray> requetes;
    bool finSale = false;
    TTransfertFichier *transfert = nullptr;
};

class TConnexionScriptee : public TConnexionHttp
{
public:
    TConnexionScriptee(const std::atomic<bool> &pArret, int pDelaiMs, TScript &pScript)
        : TConnexionHttp(pArret, pDelaiMs), FScript(pScript)
    {
    }

    bool ouvre(const QUrl &) override
    {
        if (FScript.suivante >= FScript.reponses.size()) {
            FErreurScript = QStringLiteral("connection refused");
            return false;
        }
        FMorceaux = FScript.reponses.at(FScript.suivante++);
        return true;
    }

    bool ecrit(const QByteArray &pDonnees) override
    {
        FScript.requetes.append(pDonnees);
        return true;
    }

    qint64 lis(char *pTampon, qint64 pTaille, int) override
    {
        if (FMorceaux.isEmpty())
            return FIN;
        QByteArray &vMorceau = FMorceaux.first();
        if (vMorceau.size() == 1 &&
            (vMorceau.at(0) == COUPURE || vMorceau.at(0) == FIN_DU_HUB || vMorceau.at(0) == ANNULATION)) {
            if (vMorceau.at(0) == FIN_DU_HUB)
                FScript.transfert->interromps();
            else if (vMorceau.at(0) == ANNULATION)
                FScript.transfert->annule();
            FErreurScript =
                vMorceau.at(0) == COUPURE ? QStringLiteral("connection reset") : QStringLiteral("cancelled");
            FMorceaux.clear();
            return ECHEC;
        }
        const qint64 vTaille = std::min<qint64>(pTaille, vMorceau.size());
        std::memcpy(pTampon, vMorceau.constData(), static_cast<size_t>(vTaille));
        vMorceau.remove(0, vTaille);
        if (vMorceau.isEmpty())
            FMorceaux.removeFirst();
        return vTaille;
    }

    bool finPropre() const override { return !FScript.finSale; }
    QString erreur() const override { return FErreurScript; }

private:
    TScript &FScript;
    QList<QByteArray> FMorceaux;
    QString FErreurScript;
};

QByteArray contenu(const QString &pChemin)
{
    QFile vFichier(pChemin);
    return vFichier.open(QIODevice::ReadOnly) ? vFichier.readAll() : QByteArray();
}

// Every request is a header block of whole CRLF lines, ended once by an empty line.
bool requeteSaine(const QByteArray &pRequete)
{
    if (!pRequete.endsWith("\r\n\r\n") || pRequete.indexOf("\r\n\r\n") != pRequete.size() - 4)
        return false;
    for (qsizetype vIndex = 0; vIndex < pRequete.size(); ++vIndex) {
        const char vOctet = pRequete.at(vIndex);
        if (vOctet == '\n' && (vIndex == 0 || pRequete.at(vIndex - 1) != '\r'))
            return false;
        if (vOctet == '\r' && (vIndex + 1 >= pRequete.size() || pRequete.at(vIndex + 1) != '\n'))
            return false;
        if (vOctet == '\0')
            return false;
    }
    return pRequete.startsWith("GET /") && pRequete.left(pRequete.indexOf("\r\n")).count(' ') == 2;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    outilsfuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pDonnees, std::size_t pTaille)
{
    const QByteArray vEntree = outilsfuzz::octets(pDonnees, pTaille);
    const qsizetype vFinEntete = vEntree.indexOf('\n');
    if (vFinEntete < 1)
        return 0;
    const QList<QByteArray> vEntete = vEntree.left(vFinEntete).split('|');
    if (vEntete.at(0).size() != 1)
        return 0;
    const int vDrapeaux = vEntete.at(0).at(0) - '0';
    if (vDrapeaux < 0 || vDrapeaux > 7)
        return 0;

    TScript vScript;
    vScript.finSale = vDrapeaux & 4;
    for (const QByteArray &vReponse : vEntree.mid(vFinEntete + 1).split(SEPARATEUR_REPONSES)) {
        QList<QByteArray> vMorceaux = vReponse.split(SEPARATEUR_MORCEAUX);
        vMorceaux.removeAll(QByteArray());
        vScript.reponses.append(vMorceaux);
    }

    QDir vDossier(outilsfuzz::dossierTemporaire() + QStringLiteral("/telechargements"));
    vDossier.removeRecursively();
    EXIGE(QDir().mkpath(vDossier.path()));
    const QString vDestination = vDossier.filePath(QStringLiteral("setup.exe"));
    const QUrl vUrl(vDrapeaux & 4 ? QStringLiteral("https://installeurs.zelvo.test/v2/setup.exe?b=1")
                                  : QStringLiteral("http://installeurs.zelvo.test/v2/setup.exe?b=1"));
    const QByteArray vAttendu = QByteArrayLiteral("zelvo");

    // The kept part of an interrupted download, with what its side file says of the whole file.
    qint64 vGardes = 0;
    bool vContinuable = false;
    QByteArray vValidateur;
    if (vDrapeaux & 1) {
        if (vEntete.size() != 4)
            return 0;
        vValidateur = vEntete.at(1);
        bool vOk1 = false;
        bool vOk2 = false;
        TRepriseTelechargement vEtat;
        vEtat.url = vUrl;
        vEtat.validateur = vValidateur;
        vEtat.tailleTotale = vEntete.at(2).toLongLong(&vOk1);
        vGardes = vEntete.at(3).toLongLong(&vOk2);
        if (!vOk1 || !vOk2 || vGardes < 0 || vGardes > PARTIE_GARDEE_MAX)
            return 0;
        EXIGE(vEtat.ecrit(TRepriseTelechargement::cheminEtat(vDestination, vUrl)));
        QByteArray vPartie = vAttendu.left(vGardes);
        vPartie.append(vGardes - vPartie.size(), 'x');
        QFile vPartiel(TRepriseTelechargement::cheminPartiel(vDestination, vUrl));
        EXIGE(vPartiel.open(QIODevice::WriteOnly));
        EXIGE(vPartiel.write(vPartie) == vPartie.size());
        vContinuable = vGardes > 0 && vEtat.tailleTotale > vGardes &&
                       vEtat.tailleTotale <= TTransfertFichier::TAILLE_MAX &&
                       TRepriseTelechargement::validateurUtilisable(vValidateur);
    }

    TTransfertFichier vTransfert;
    vScript.transfert = &vTransfert;
    vTransfert.definitConnexions([&vScript](const std::atomic<bool> &pArret, int pDelaiMs) {
        return std::make_unique<TConnexionScriptee>(pArret, pDelaiMs, vScript);
    });
    int vFins = 0;
    TIssueTelechargement vIssue = TIssueTelechargement::Echoue;
    qint64 vRecus = -1;
    QObject::connect(&vTransfert, &TTransfertFichier::fin,
                     [&](TIssueTelechargement pIssue, qint64 pRecus, const QString &) {
                         ++vFins;
                         vIssue = pIssue;
                         vRecus = pRecus;
                     });
    const QString vSha256 =
        vDrapeaux & 2 ? QString::fromLatin1(TEmpreinteSha256::calcule(vAttendu).toHex()) : QString();
    vTransfert.demarre(vUrl, vDestination, vSha256, 5000);

    EXIGE(vFins == 1);
    for (const QByteArray &vRequete : std::as_const(vScript.requetes))
        EXIGE(requeteSaine(vRequete));
    // A part that can be continued is asked for from where it stops, for the same file only.
    if (vContinuable && !vScript.requetes.isEmpty()) {
        EXIGE(vScript.requetes.constFirst().contains("\r\nRange: bytes=" + QByteArray::number(vGardes) +
                                                     "-\r\nIf-Range: " + vValidateur + "\r\n"));
    }
    const QString vPartiel = TRepriseTelechargement::cheminPartiel(vDestination, vUrl);
    const QString vEtat = TRepriseTelechargement::cheminEtat(vDestination, vUrl);
    if (vIssue == TIssueTelechargement::Reussi) {
        EXIGE(QFileInfo(vDestination).size() == vRecus);
        EXIGE(!QFileInfo::exists(vPartiel) && !QFileInfo::exists(vEtat));
        if (vDrapeaux & 2)
            EXIGE(contenu(vDestination) == vAttendu);
    } else {
        EXIGE(!QFileInfo::exists(vDestination));
    }
    // What stays for the next download is a sound pair: a side file for this address, and a
    // part shorter than the file it describes.
    EXIGE(QFileInfo::exists(vPartiel) == QFileInfo::exists(vEtat));
    if (QFileInfo::exists(vPartiel)) {
        EXIGE(vIssue != TIssueTelechargement::Reussi);
        const std::optional<TRepriseTelechargement> vLu = TRepriseTelechargement::lit(vEtat, vUrl);
        EXIGE(vLu.has_value());
        const qint64 vTaillePartiel = QFileInfo(vPartiel).size();
        EXIGE(vTaillePartiel > 0 && vTaillePartiel < vLu->tailleTotale);
    }
    return 0;
}
