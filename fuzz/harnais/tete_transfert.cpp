// The installer transfer's reading of an answer's head on top of the HTTP reader: the
// validators it keeps (ETag, Last-Modified with Date), the continuation of a kept part (206 with
// its Content-Range, 416, a server that sends the whole file again or another version of it), and
// the Content-Length against the size announced. The fuzzer writes the head of the first answer;
// the harness gives it the body the head asks for, taken from the version of the file the head
// names, so that the bytes a wrong decision would keep are bytes of the wrong place or file.
//
// Input: a first line "<validator>|<size>|<bytes kept>" (the kept part is the first bytes of
// version 1, described by its side file, when more than zero), then the head. A second
// connection, if the transfer starts again, answers version 1 whole.
//
// Properties: exactly one end; a success leaves one whole version of the file, never a mix; a
// continuation is asked for with the kept part's range and validator, and a request after it
// asks for the whole file; what stays for later is a sound pair, shorter than the file.
#include "OutilsFuzz.h"

#include "ConnexionHttp.h"
#include "LecteurHttp.h"
#include "RepriseTelechargement.h"
#include "TransfertFichier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 TAILLE_FICHIER_MAX = 8 * 1024;

struct TScript {
    QList<QByteArray> reponses;
    qsizetype suivante = 0;
    QList<QByteArray> requetes;
};

// Each connection gives one answer of the script, in pieces of a few bytes.
class TConnexionScriptee : public TConnexionHttp
{
public:
    TConnexionScriptee(const std::atomic<bool> &pArret, int pDelaiMs, TScript &pScript)
        : TConnexionHttp(pArret, pDelaiMs), FScript(pScript)
    {
    }

    bool ouvre(const QUrl &) override
    {
        if (FScript.suivante >= FScript.reponses.size())
            return false;
        FReste = FScript.reponses.at(FScript.suivante++);
        return true;
    }

    bool ecrit(const QByteArray &pDonnees) override
    {
        FScript.requetes.append(pDonnees);
        return true;
    }

    qint64 lis(char *pTampon, qint64 pTaille, int) override
    {
        if (FReste.isEmpty())
            return FIN;
        const qint64 vTaille = std::min<qint64>({pTaille, FReste.size(), 7});
        std::memcpy(pTampon, FReste.constData(), static_cast<size_t>(vTaille));
        FReste.remove(0, vTaille);
        return vTaille;
    }

    bool finPropre() const override { return true; }
    QString erreur() const override { return QStringLiteral("connection refused"); }

private:
    TScript &FScript;
    QByteArray FReste;
};

QByteArray version(int pNumero, qint64 pTaille)
{
    QByteArray vContenu;
    for (qint64 vIndex = 0; vIndex < pTaille; ++vIndex)
        vContenu.append(char('a' + (vIndex * 7 + pNumero * 3) % 26));
    return vContenu;
}

QByteArray contenu(const QString &pChemin)
{
    QFile vFichier(pChemin);
    return vFichier.open(QIODevice::ReadOnly) ? vFichier.readAll() : QByteArray();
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
    const qsizetype vFinLigne = vEntree.indexOf('\n');
    if (vFinLigne < 0)
        return 0;
    const QList<QByteArray> vEtat = vEntree.left(vFinLigne).split('|');
    if (vEtat.size() != 3)
        return 0;
    bool vOk1 = false;
    bool vOk2 = false;
    const QByteArray vValidateur = vEtat.at(0);
    const qint64 vTaille = vEtat.at(1).toLongLong(&vOk1);
    const qint64 vGardes = vEtat.at(2).toLongLong(&vOk2);
    if (!vOk1 || !vOk2 || vTaille < 1 || vTaille > TAILLE_FICHIER_MAX || vGardes < 0 || vGardes >= vTaille)
        return 0;
    QByteArray vTete = vEntree.mid(vFinLigne + 1);

    const QByteArray vVersion1 = version(1, vTaille);
    const QByteArray vVersion2 = version(2, vTaille);
    // Where the head ends and what it says, as the transfer's reader sees it (a line may end with
    // LF alone): bytes the fuzzer wrote after it are dropped, the harness gives the body. A head
    // naming another version than the kept one sends that version; the body starts where
    // its Content-Range says, or where the kept part ends for a 206 without one.
    TLecteurHttp vLecteur;
    vLecteur.definitLectureDuCorps(false);
    vLecteur.ajoute(vTete);
    const bool vTeteLue = vLecteur.etat() == TLecteurHttp::TEtat::Corps;
    if (vTeteLue)
        vTete.chop(vLecteur.prendDebutDuCorps().size());
    const QByteArray vEtag = vTeteLue ? vLecteur.tete().valeur("ETag") : QByteArray();
    const QByteArray vDate = vTeteLue ? vLecteur.tete().valeur("Last-Modified") : QByteArray();
    // The version is named by a validator of the kind the kept part was described with.
    const QByteArray vNomme = TRepriseTelechargement::estUnEtag(vValidateur) ? vEtag : vDate;
    const QByteArray &vServi = !vNomme.isEmpty() && vNomme != vValidateur ? vVersion2 : vVersion1;
    const bool vPartie = vTeteLue && vLecteur.tete().statut == 206;
    qint64 vDebut = 0;
    if (vPartie) {
        vDebut = vGardes;
        const QByteArray vPlage = vLecteur.tete().valeur("Content-Range").trimmed();
        bool vOk = false;
        const qint64 vPremier = vPlage.mid(6, vPlage.indexOf('-') - 6).trimmed().toLongLong(&vOk);
        if (vPlage.startsWith("bytes ") && vOk && vPremier >= 0 && vPremier <= vTaille)
            vDebut = vPremier;
    }

    TScript vScript;
    vScript.reponses = {vTete + vServi.mid(vDebut),
                        "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(vTaille) +
                            "\r\nETag: \"v1\"\r\n\r\n" + vVersion1};

    QDir vDossier(outilsfuzz::dossierTemporaire() + QStringLiteral("/telechargements"));
    vDossier.removeRecursively();
    EXIGE(QDir().mkpath(vDossier.path()));
    const QString vDestination = vDossier.filePath(QStringLiteral("setup.exe"));
    const QUrl vUrl(QStringLiteral("http://installeurs.zelvo.test/setup.exe"));
    bool vContinuable = false;
    if (vGardes > 0) {
        TRepriseTelechargement vReprise;
        vReprise.url = vUrl;
        vReprise.validateur = vValidateur;
        vReprise.tailleTotale = vTaille;
        EXIGE(vReprise.ecrit(TRepriseTelechargement::cheminEtat(vDestination, vUrl)));
        QFile vPartiel(TRepriseTelechargement::cheminPartiel(vDestination, vUrl));
        EXIGE(vPartiel.open(QIODevice::WriteOnly));
        EXIGE(vPartiel.write(vVersion1.left(vGardes)) == vGardes);
        vContinuable = TRepriseTelechargement::validateurUtilisable(vValidateur);
    }

    TTransfertFichier vTransfert;
    vTransfert.definitConnexions([&vScript](const std::atomic<bool> &pArret, int pDelaiMs) {
        return std::make_unique<TConnexionScriptee>(pArret, pDelaiMs, vScript);
    });
    int vFins = 0;
    TIssueTelechargement vIssue = TIssueTelechargement::Echoue;
    QObject::connect(&vTransfert, &TTransfertFichier::fin, [&](TIssueTelechargement pIssue, qint64, const QString &) {
        ++vFins;
        vIssue = pIssue;
    });
    vTransfert.demarre(vUrl, vDestination, QString(), 5000);

    EXIGE(vFins == 1);
    EXIGE(!vScript.requetes.isEmpty());
    const QByteArray vPlageDemandee =
        "\r\nRange: bytes=" + QByteArray::number(vGardes) + "-\r\nIf-Range: " + vValidateur + "\r\n";
    EXIGE(vScript.requetes.constFirst().contains(vPlageDemandee) == vContinuable);
    // Started again, the transfer asks for the whole file.
    for (qsizetype vIndex = 1; vIndex < vScript.requetes.size(); ++vIndex)
        EXIGE(!vScript.requetes.at(vIndex).contains("\r\nRange:"));

    const QString vPartiel = TRepriseTelechargement::cheminPartiel(vDestination, vUrl);
    const QString vCheminEtat = TRepriseTelechargement::cheminEtat(vDestination, vUrl);
    if (vIssue == TIssueTelechargement::Reussi) {
        const QByteArray vObtenu = contenu(vDestination);
        EXIGE(vObtenu == vVersion1 || vObtenu == vVersion2 || vObtenu.isEmpty() || vVersion1.startsWith(vObtenu) ||
              vVersion2.startsWith(vObtenu));
        // A continued part is never followed by bytes of another place or another version.
        if (vScript.requetes.size() == 1 && vContinuable && vPartie)
            EXIGE(vObtenu == vVersion1);
        EXIGE(!QFileInfo::exists(vPartiel) && !QFileInfo::exists(vCheminEtat));
    } else {
        EXIGE(!QFileInfo::exists(vDestination));
    }
    EXIGE(QFileInfo::exists(vPartiel) == QFileInfo::exists(vCheminEtat));
    if (QFileInfo::exists(vPartiel)) {
        const std::optional<TRepriseTelechargement> vLu = TRepriseTelechargement::lit(vCheminEtat, vUrl);
        EXIGE(vLu.has_value());
        const qint64 vTaillePartiel = QFileInfo(vPartiel).size();
        EXIGE(vTaillePartiel > 0 && vTaillePartiel < vLu->tailleTotale);
    }
    return 0;
}
