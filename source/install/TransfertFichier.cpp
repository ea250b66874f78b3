#include "TransfertFichier.h"

#include "ConnexionHttp.h"
#include "EmpreinteSha256.h"
#include "Http.h"
#include "LecteurHttp.h"
#include "RepriseTelechargement.h"
#include "TachesDeFond.h"
#include "platform/Plateforme.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcInstall)

namespace {

// Once the announced size has arrived, how long the server has to close the connection: bytes
// coming instead mean it sent more than it announced.
constexpr int DELAI_FERMETURE_MS = 2000;

bool estUnStatutDeSucces(int pStatut)
{
    return pStatut >= 200 && pStatut <= 299;
}

bool estUneRedirection(int pStatut)
{
    return pStatut == 301 || pStatut == 302 || pStatut == 303 || pStatut == 307 || pStatut == 308;
}

// "bytes first-last/complete" of a 206 answer; false for anything else (several ranges, an
// unknown complete length, a broken value).
bool litPlage(const QList<QByteArray> &pValeurs, qint64 &pPremier, qint64 &pDernier, qint64 &pComplet)
{
    if (pValeurs.size() != 1 || !pValeurs.constFirst().trimmed().startsWith("bytes "))
        return false;
    const QByteArray vPlage = pValeurs.constFirst().trimmed().mid(6).trimmed();
    const qsizetype vTiret = vPlage.indexOf('-');
    const qsizetype vBarre = vPlage.indexOf('/');
    if (vTiret <= 0 || vBarre <= vTiret + 1)
        return false;
    const auto vNombre = [](const QByteArray &pTexte, qint64 &pValeur) {
        bool vOk = !pTexte.isEmpty() && pTexte.size() <= 18;
        for (const char vChiffre : pTexte)
            vOk = vOk && std::isdigit(static_cast<unsigned char>(vChiffre));
        pValeur = vOk ? pTexte.toLongLong(&vOk) : -1;
        return vOk;
    };
    return vNombre(vPlage.left(vTiret), pPremier) && vNombre(vPlage.mid(vTiret + 1, vBarre - vTiret - 1), pDernier) &&
           vNombre(vPlage.mid(vBarre + 1), pComplet) && pPremier <= pDernier && pDernier < pComplet;
}

// The partial files in use. A transfer left to end on its own (its window gone) may still be
// closing its part when the next download of the same address starts: that one waits for it.
class TPartielsOccupes
{
public:
    // False when pArret was raised first.
    bool prend(const QString &pChemin, const std::atomic<bool> &pArret)
    {
        std::unique_lock vVerrou(FVerrou);
        while (FChemins.contains(pChemin)) {
            if (pArret.load())
                return false;
            FSignal.wait_for(vVerrou, std::chrono::milliseconds(50));
        }
        FChemins.insert(pChemin);
        return true;
    }

    void rend(const QString &pChemin)
    {
        const std::lock_guard vVerrou(FVerrou);
        FChemins.remove(pChemin);
        FSignal.notify_all();
    }

private:
    std::mutex FVerrou;
    std::condition_variable FSignal;
    QSet<QString> FChemins;
};

TPartielsOccupes &partielsOccupes()
{
    static TPartielsOccupes vOccupes;
    return vOccupes;
}

} // namespace

QByteArray TTransfertFichier::enteteAccept()
{
    return QByteArrayLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
}

// The buffers of a transfer, and the digest of what it wrote. Pieces are received one after the
// other into a large buffer and written as they arrive; a full buffer is handed whole to a second
// worker of the transfers' queue, which hashes it while the next one fills, so the network, the disk
// and the digest overlap. Handing over every piece instead cost more in wake-ups than it saved.
// With no worker free, the buffer is hashed here.
class TEmpreinteEnFond
{
public:
    explicit TEmpreinteEnFond(bool pCalcule) : FPartage(std::make_shared<TPartage>())
    {
        FPartage->calcule = pCalcule;
        for (int vIndex = 0; vIndex < TTransfertFichier::TAMPONS; ++vIndex) {
            FPartage->tampons.push_back(std::make_unique_for_overwrite<char[]>(TTransfertFichier::TAILLE_TAMPON));
            FPartage->libres.push_back(vIndex);
        }
        if (!pCalcule)
            return;
        const std::lock_guard vVerrou(FPartage->verrou);
        FPartage->hacheur = true;
        FPartage->hacheur = TTachesDeFond::demarreSiLibre(TTachesDeFond::TFile::Transferts,
                                                          [vPartage = FPartage] { hache(*vPartage); });
    }

    // The hasher stops after the buffer it holds; what it had not done yet is of no use any more.
    ~TEmpreinteEnFond()
    {
        std::unique_lock vVerrou(FPartage->verrou);
        FPartage->fin = true;
        FPartage->pleins.clear();
        FPartage->signal.notify_all();
        FPartage->signal.wait(vVerrou, [this] { return !FPartage->hacheur; });
    }

    // Where the next piece goes, and how large it may be.
    char *place()
    {
        if (FCourant < 0)
            FCourant = prend();
        return FPartage->tampons[static_cast<size_t>(FCourant)].get() + FRempli;
    }
    qint64 taillePlace() const { return TTransfertFichier::TAILLE_TAMPON - FRempli; }

    // The pTaille bytes at place() are in the file: they count in the digest.
    void ajoute(qint64 pTaille)
    {
        FRempli += pTaille;
        if (FRempli == TTransfertFichier::TAILLE_TAMPON)
            confie();
    }

    // Hexadecimal digest of everything added.
    QByteArray resultat()
    {
        confie();
        std::unique_lock vVerrou(FPartage->verrou);
        FPartage->signal.wait(vVerrou, [this] {
            return FPartage->pleins.empty() && FPartage->libres.size() == FPartage->tampons.size();
        });
        return FPartage->empreinte.resultat().toHex();
    }

private:
    struct TPartage {
        std::mutex verrou;
        std::condition_variable signal;
        std::vector<std::unique_ptr<char[]>> tampons;
        std::deque<int> libres;
        std::deque<std::pair<int, qint64>> pleins; // in the file's order
        TEmpreinteSha256 empreinte;                // the hasher's alone while it runs
        bool calcule = false;
        bool hacheur = false; // a worker hashes the full buffers
        bool fin = false;
    };

    static void hache(TPartage &pPartage)
    {
        std::unique_lock vVerrou(pPartage.verrou);
        for (;;) {
            pPartage.signal.wait(vVerrou, [&pPartage] { return pPartage.fin || !pPartage.pleins.empty(); });
            if (pPartage.fin)
                break;
            const auto [vIndex, vTaille] = pPartage.pleins.front();
            pPartage.pleins.pop_front();
            vVerrou.unlock();
            pPartage.empreinte.ajoute(pPartage.tampons[static_cast<size_t>(vIndex)].get(), vTaille);
            vVerrou.lock();
            pPartage.libres.push_back(vIndex);
            pPartage.signal.notify_all();
        }
        pPartage.hacheur = false;
        pPartage.signal.notify_all();
    }

    int prend()
    {
        std::unique_lock vVerrou(FPartage->verrou);
        FPartage->signal.wait(vVerrou, [this] { return !FPartage->libres.empty(); });
        const int vIndex = FPartage->libres.front();
        FPartage->libres.pop_front();
        return vIndex;
    }

    // The buffer being filled is complete: to the digest, then free again.
    void confie()
    {
        if (FCourant < 0)
            return;
        const int vIndex = std::exchange(FCourant, -1);
        const qint64 vTaille = std::exchange(FRempli, 0);
        const std::lock_guard vVerrou(FPartage->verrou);
        if (FPartage->calcule && vTaille > 0) {
            if (FPartage->hacheur) {
                FPartage->pleins.emplace_back(vIndex, vTaille);
                FPartage->signal.notify_all();
                return;
            }
            FPartage->empreinte.ajoute(FPartage->tampons[static_cast<size_t>(vIndex)].get(), vTaille);
        }
        FPartage->libres.push_back(vIndex);
    }

    std::shared_ptr<TPartage> FPartage;
    int FCourant = -1; // the buffer being filled, -1 when none
    qint64 FRempli = 0;
};

TTransfertFichier::TTransfertFichier(QObject *pParent) : QObject(pParent)
{
}

// Destroyed mid-transfer cannot happen: the transfer holds this object's thread until it ends.
TTransfertFichier::~TTransfertFichier() = default;

void TTransfertFichier::demarre(const QUrl &pUrl, const QString &pDestination, const QString &pSha256, int pDelaiMs)
{
    FDelaiMs = pDelaiMs;
    FDestination = pDestination;
    FSha256Attendu = pSha256.trimmed().toLower().toLatin1();
    FTailleTotale = -1;
    FTailleEnCours = 0;
    FDejaSurDisque = 0;
    FValidateur.clear();
    FReprenable = false;
    FCoupe = false;
    FDisquePlein = false;
    FDerniereProgression.start();

    QString vErreur;
    // The new download replaces the previous file, even when it fails: an older installer left in
    // place would be mistaken for this one. A link there goes too, wherever it leads.
    if (!pDestination.isEmpty() && (QFileInfo::exists(pDestination) || QFileInfo(pDestination).isSymLink()) &&
        !QFile::remove(pDestination))
        vErreur = QStringLiteral("the previous file %1 cannot be removed").arg(pDestination);
    else if (!pUrl.isValid() || (pUrl.scheme() != QLatin1String("http") && pUrl.scheme() != QLatin1String("https")))
        vErreur = QStringLiteral("invalid download address \"%1\"").arg(pUrl.toString());
    else if (pDestination.isEmpty())
        vErreur = QStringLiteral("no place to write the download");
    else if (!FSha256Attendu.isEmpty() && !QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))
                                               .match(QString::fromLatin1(FSha256Attendu))
                                               .hasMatch())
        vErreur = QStringLiteral("the expected SHA-256 is not valid: %1").arg(pSha256);
    QString vPartielPris;
    if (vErreur.isEmpty()) {
        vPartielPris = TRepriseTelechargement::cheminPartiel(FDestination, pUrl);
        if (!partielsOccupes().prend(vPartielPris, FArret)) {
            vPartielPris.clear();
            vErreur = QStringLiteral("cancelled");
        }
    }
    if (vErreur.isEmpty())
        vErreur = preparePartiel(pUrl);
    bool vComplet = false;
    if (vErreur.isEmpty()) {
        FEmpreinte = std::make_unique<TEmpreinteEnFond>(!FSha256Attendu.isEmpty());
        vErreur = telecharge(pUrl);
        if (vErreur.isEmpty() && !FArret.load()) {
            vErreur = termineLeFichier();
            vComplet = vErreur.isEmpty();
        }
    }
    FEmpreinte.reset();
    if (FFichier) {
        // Kept for the next download of the address only when the network or the hub's end cut
        // it; a cancel, a broken answer or a wrong digest leave nothing.
        const bool vCoupe = FArret.load() ? FGardeSurArret.load() : FCoupe;
        // A part as large as the file (the hub ending just after its last byte) has nothing left
        // to continue: the next download would only throw it away.
        laisseLePartiel(pUrl,
                        !vComplet && vCoupe && FReprenable && FTailleEnCours > 0 && FTailleEnCours < FTailleTotale);
    }
    if (!vPartielPris.isEmpty())
        partielsOccupes().rend(vPartielPris);

    const bool vAnnule = FArret.load() && !QFileInfo::exists(pDestination);
    const TIssueTelechargement vIssue =
        vAnnule ? TIssueTelechargement::Annule
                : (vErreur.isEmpty() ? TIssueTelechargement::Reussi : TIssueTelechargement::Echoue);
    if (vAnnule) {
        vErreur.clear();
        FDisquePlein = false;
    }
    if (vIssue == TIssueTelechargement::Echoue)
        qCWarning(lcInstall) << "download failed:" << pUrl.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)
                             << vErreur;
    Q_EMIT fin(vIssue, FTailleEnCours, vErreur, vIssue == TIssueTelechargement::Echoue && FDisquePlein);
}

QString TTransfertFichier::preparePartiel(const QUrl &pUrl)
{
    const QString vChemin = TRepriseTelechargement::cheminPartiel(FDestination, pUrl);
    FCheminEtat = TRepriseTelechargement::cheminEtat(FDestination, pUrl);
    const std::optional<TRepriseTelechargement> vEtat = TRepriseTelechargement::lit(FCheminEtat, pUrl);
    const QFileInfo vPartiel(vChemin);
    const bool vContinue = vEtat && vPartiel.isFile() && !vPartiel.isSymLink() && vPartiel.size() > 0 &&
                           vPartiel.size() < vEtat->tailleTotale;
    // Anything else found there (a side file broken or of another address, a partial file without
    // its side file or larger than the file) is not to be continued.
    if (!vContinue && !TRepriseTelechargement::supprime(FDestination, pUrl))
        return QStringLiteral("the interrupted download %1 cannot be removed").arg(vChemin);
    // Never through a link: one put at the partial file's name would have the installer written
    // outside the download folder. A new part is created where nothing is left.
    const int vDescripteur = plateforme::ouvreSansSuivreDeLien(vChemin, !vContinue);
    if (vDescripteur < 0) {
        const int vErreur = errno;
        return QStringLiteral("cannot create %1: %2").arg(vChemin, QString::fromLocal8Bit(std::strerror(vErreur)));
    }
    FCheminPartiel = vChemin;
    FFichier = std::make_unique<QFile>();
    if (!FFichier->open(vDescripteur, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(vDescripteur);
        return QStringLiteral("cannot create %1: %2").arg(vChemin, FFichier->errorString());
    }
    if (vContinue) {
        FDejaSurDisque = FFichier->size();
        if (FDejaSurDisque <= 0 || FDejaSurDisque >= vEtat->tailleTotale || !FFichier->seek(FDejaSurDisque))
            return repartDeZero();
        FTailleEnCours = FDejaSurDisque;
        FTailleTotale = vEtat->tailleTotale;
        FValidateur = vEtat->validateur;
        FReprenable = true;
        qCInfo(lcInstall) << "continuing an interrupted download at" << FDejaSurDisque << "bytes of" << FTailleTotale;
    }
    return {};
}

QString TTransfertFichier::repartDeZero()
{
    FDejaSurDisque = 0;
    FTailleEnCours = 0;
    FTailleTotale = -1;
    FValidateur.clear();
    FReprenable = false;
    if ((QFileInfo::exists(FCheminEtat) || QFileInfo(FCheminEtat).isSymLink()) && !QFile::remove(FCheminEtat))
        return QStringLiteral("the resume data %1 cannot be removed").arg(FCheminEtat);
    if (!FFichier->resize(0) || !FFichier->seek(0))
        return QStringLiteral("cannot write %1: %2").arg(FCheminPartiel, FFichier->errorString());
    // Nothing of the old part may count in the digest.
    if (FEmpreinte)
        FEmpreinte = std::make_unique<TEmpreinteEnFond>(!FSha256Attendu.isEmpty());
    return {};
}

void TTransfertFichier::laisseLePartiel(const QUrl &pUrl, bool pGarde)
{
    FFichier->flush();
    // What is kept must be on the disk as it was received: a part spoiled by a system crash would
    // only be caught by the digest, and not every installer has one. Once, never per byte.
    if (pGarde && FFichier->handle() >= 0)
        ::fsync(FFichier->handle());
    // Closed first: a partial file that became the target is no longer there to remove.
    FFichier->close();
    FFichier.reset();
    if (pGarde)
        qCInfo(lcInstall) << "interrupted download kept to be continued:" << FTailleEnCours << "bytes of"
                          << FTailleTotale;
    else
        TRepriseTelechargement::supprime(FDestination, pUrl);
}

QString TTransfertFichier::telecharge(const QUrl &pUrl)
{
    for (;;) {
        TSuite vSuite = TSuite::Terminee;
        const QString vErreur = demande(pUrl, vSuite);
        FCoupe = vSuite == TSuite::Coupee;
        if (vSuite != TSuite::Recommencer)
            return vErreur;
        // Once at most: the second request asks for the whole file.
        if (FDejaSurDisque == 0)
            return vErreur;
        qCInfo(lcInstall) << "the interrupted download cannot be continued, starting again:" << vErreur;
        const QString vRepart = repartDeZero();
        if (!vRepart.isEmpty())
            return vRepart;
    }
}

QString TTransfertFichier::demande(const QUrl &pUrl, TSuite &pSuite)
{
    // A failure of the connection itself (the server absent, silent or gone) keeps what is on the
    // disk for another try.
    const auto vCoupure = [&pSuite](const QString &pErreur) {
        pSuite = TSuite::Coupee;
        return pErreur;
    };
    QUrl vUrl = pUrl;
    for (int vRedirections = 0;; ++vRedirections) {
        const std::unique_ptr<TConnexionHttp> vOuverte = FFabriqueConnexion
                                                             ? FFabriqueConnexion(FArret, FDelaiMs)
                                                             : std::make_unique<TConnexionHttp>(FArret, FDelaiMs);
        TConnexionHttp &vConnexion = *vOuverte;
        if (!vConnexion.ouvre(vUrl))
            return vCoupure(vConnexion.erreur());
        QByteArray vChemin = vUrl.path(QUrl::FullyEncoded).toLatin1();
        if (vChemin.isEmpty())
            vChemin = "/";
        if (vUrl.hasQuery())
            vChemin += '?' + vUrl.query(QUrl::FullyEncoded).toLatin1();
        // Only the rest of an interrupted download, if the file is still the one it began.
        QByteArray vPlage;
        if (FDejaSurDisque > 0)
            vPlage = "Range: bytes=" + QByteArray::number(FDejaSurDisque) + "-\r\nIf-Range: " + FValidateur + "\r\n";
        // No cookie is sent, and none that the server sets is kept. Each request has its own
        // connection, which the server closes at the end of its answer.
        const QByteArray vRequete =
            "GET " + vChemin +
            " HTTP/1.1\r\nHost: " + vUrl.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() +
            "\r\nUser-Agent: " + http::userAgent() + "\r\nAccept: " + enteteAccept() + "\r\n" + vPlage +
            "Connection: close\r\n\r\n";
        if (!vConnexion.ecrit(vRequete))
            return vCoupure(vConnexion.erreur());

        // The head only: the body goes straight from the connection's buffers to the file, and
        // the announced size is weighed below against the limit and the free space, which say why.
        TLecteurHttp::TLimites vLimites;
        vLimites.corpsMax = std::numeric_limits<qint64>::max();
        TLecteurHttp vLecteur(vLimites);
        vLecteur.definitLectureDuCorps(false);
        while (vLecteur.etat() == TLecteurHttp::TEtat::Tete) {
            char vTampon[16 * 1024];
            const qint64 vLus = vConnexion.lis(vTampon, sizeof vTampon);
            if (vLus == TConnexionHttp::FIN)
                return vCoupure(QStringLiteral("the server closed the connection without answering"));
            if (vLus < 0)
                return vCoupure(vConnexion.erreur());
            vLecteur.ajoute(QByteArrayView(vTampon, vLus));
        }
        if (vLecteur.enErreur())
            return QStringLiteral("the server's answer is broken: %1").arg(vLecteur.erreur());
        const TTeteHttp &vTete = vLecteur.tete();

        const QList<QByteArray> vEmplacement = vTete.valeurs("Location");
        if (estUneRedirection(vTete.statut) && !vEmplacement.isEmpty()) {
            const QUrl vSuivante = vUrl.resolved(QUrl::fromEncoded(vEmplacement.constFirst()));
            if (vRedirections >= REDIRECTIONS_MAX)
                return QStringLiteral("too many redirects");
            // "https:setup.exe" names no server: the request would go out without a host.
            if (vSuivante.host().isEmpty() ||
                (vSuivante.scheme() != QLatin1String("https") &&
                 (vSuivante.scheme() != QLatin1String("http") || vUrl.scheme() == QLatin1String("https"))))
                return QStringLiteral("redirect to %1 refused").arg(vSuivante.toDisplayString(QUrl::RemoveUserInfo));
            vUrl = vSuivante;
            continue;
        }
        if (vTete.statut == 416 && FDejaSurDisque > 0) {
            pSuite = TSuite::Recommencer;
            return QStringLiteral("the server refused the range (HTTP status 416)");
        }
        if (!estUnStatutDeSucces(vTete.statut))
            return QStringLiteral("HTTP status %1").arg(vTete.statut);

        for (const QByteArray &vCodage : vTete.valeurs("Content-Encoding")) {
            if (vCodage.toLower() != "identity")
                return QStringLiteral("unexpected content coding \"%1\"").arg(QString::fromLatin1(vCodage));
        }
        const TDelimitation vDelimitation = vLecteur.delimitation();
        const qint64 vLongueur = vLecteur.longueur();
        const QString vSuite = continueOuRepart(pUrl, vTete, vLongueur, pSuite);
        if (!vSuite.isEmpty())
            return vSuite;
        if (FTailleTotale >= 0) {
            const QString vPlace = verifieLaPlace(FTailleTotale - FTailleEnCours);
            if (!vPlace.isEmpty())
                return vPlace;
        }
        Q_EMIT debut(FTailleTotale, FTailleEnCours);
        const QString vHachage = hacheLaPartieRecue();
        if (!vHachage.isEmpty())
            return vHachage;
        const QString vErreur = litCorps(vConnexion, vLecteur.prendDebutDuCorps(), vDelimitation, pSuite);
        if (vErreur.isEmpty() && FTailleTotale >= 0 && FTailleEnCours != FTailleTotale)
            return vCoupure(
                QStringLiteral("incomplete transfer: %1 bytes of %2").arg(FTailleEnCours).arg(FTailleTotale));
        return vErreur;
    }
}

QString TTransfertFichier::continueOuRepart(const QUrl &pUrl, const TTeteHttp &pTete, qint64 pLongueur, TSuite &pSuite)
{
    const QByteArray vEtag = pTete.valeur("ETag");
    const QByteArray vDate = pTete.valeur("Last-Modified");
    if (pTete.statut == 206) {
        if (FDejaSurDisque == 0)
            return QStringLiteral("the server sent a part of the file, not the whole");
        const QList<QByteArray> vPlages = pTete.valeurs("Content-Range");
        qint64 vPremier = -1;
        qint64 vDernier = -1;
        qint64 vComplet = -1;
        const bool vPlageJuste = litPlage(vPlages, vPremier, vDernier, vComplet) && vPremier == FDejaSurDisque &&
                                 vDernier == FTailleTotale - 1 && vComplet == FTailleTotale &&
                                 (pLongueur < 0 || pLongueur == vComplet - vPremier);
        // A server that ignores If-Range still names the file it sends: another file is no continuation.
        const bool vMemeFichier = TRepriseTelechargement::estUnEtag(FValidateur)
                                      ? (vEtag.isEmpty() || vEtag == FValidateur)
                                      : (vDate.isEmpty() || vDate == FValidateur);
        if (!vPlageJuste || !vMemeFichier) {
            pSuite = TSuite::Recommencer;
            return QStringLiteral("the server's part does not continue the file (%1, validator %2)")
                .arg(QString::fromLatin1(vPlages.value(0)), QString::fromLatin1(vEtag.isEmpty() ? vDate : vEtag));
        }
        return {};
    }
    // The whole file: what was on the disk is of no use any more.
    if (FDejaSurDisque > 0) {
        qCInfo(lcInstall) << "the server sent the whole file again; the interrupted download starts from zero";
        const QString vErreur = repartDeZero();
        if (!vErreur.isEmpty())
            return vErreur;
    }
    FTailleTotale = pLongueur;
    // What a later continuation needs: the size, and a validator that tells the same file.
    const QByteArray vValidateur = !vEtag.isEmpty() ? vEtag
                                   : TRepriseTelechargement::dateDeModificationForte(vDate, pTete.valeur("Date"))
                                       ? vDate
                                       : QByteArray();
    bool vPlages = true;
    for (const QByteArray &vValeur : pTete.valeurs("Accept-Ranges")) {
        if (vValeur.trimmed().toLower() == "none")
            vPlages = false;
    }
    if (FTailleTotale > 0 && vPlages && TRepriseTelechargement::validateurUtilisable(vValidateur)) {
        TRepriseTelechargement vEtat;
        vEtat.url = pUrl;
        vEtat.validateur = vValidateur;
        vEtat.tailleTotale = FTailleTotale;
        FReprenable = vEtat.ecrit(FCheminEtat);
    }
    return {};
}

QString TTransfertFichier::hacheLaPartieRecue()
{
    // The digest covers the whole file: the part already on the disk goes first.
    if (FDejaSurDisque <= 0 || FSha256Attendu.isEmpty())
        return {};
    if (!FFichier->seek(0))
        return QStringLiteral("cannot read %1: %2").arg(FCheminPartiel, FFichier->errorString());
    qint64 vReste = FDejaSurDisque;
    while (vReste > 0) {
        if (FArret.load(std::memory_order_relaxed))
            return QStringLiteral("cancelled");
        const qint64 vLus = FFichier->read(FEmpreinte->place(), std::min(vReste, FEmpreinte->taillePlace()));
        if (vLus <= 0)
            return QStringLiteral("cannot read %1: %2").arg(FCheminPartiel, FFichier->errorString());
        FEmpreinte->ajoute(vLus);
        vReste -= vLus;
    }
    if (!FFichier->seek(FDejaSurDisque))
        return QStringLiteral("cannot read %1: %2").arg(FCheminPartiel, FFichier->errorString());
    return {};
}

QString TTransfertFichier::verifieLaPlace(qint64 pTaille)
{
    const QStorageInfo vStockage(QFileInfo(FDestination).absolutePath());
    const qint64 vLibre = vStockage.isValid() ? vStockage.bytesAvailable() : -1;
    FDisquePlein = vLibre >= 0 && pTaille > vLibre;
    if (FDisquePlein)
        return QStringLiteral(
                   "the announced size (%1 bytes) is larger than the free space of the download folder (%2 bytes)")
            .arg(pTaille)
            .arg(vLibre);
    if (pTaille > TAILLE_MAX)
        return QStringLiteral("the announced size (%1 bytes) is beyond the limit of %2 bytes")
            .arg(pTaille)
            .arg(TAILLE_MAX);
    return {};
}

QString TTransfertFichier::ecrit(const char *pDonnees, qint64 pTaille)
{
    if (FTailleEnCours + pTaille > TAILLE_MAX)
        return QStringLiteral("the answer is larger than the limit of %1 bytes").arg(TAILLE_MAX);
    // A disk that fills takes part of a piece without a word: the rest, written again, says why.
    for (qint64 vEcrits = 0; vEcrits < pTaille;) {
        const qint64 vFait = FFichier->write(pDonnees + vEcrits, pTaille - vEcrits);
        if (vFait <= 0)
            return erreurEcriture();
        vEcrits += vFait;
    }
    FTailleEnCours += pTaille;
    FEmpreinte->ajoute(pTaille);
    if (FDerniereProgression.elapsed() >= INTERVALLE_PROGRESSION_MS) {
        FDerniereProgression.restart();
        Q_EMIT progression(FTailleEnCours, FTailleTotale);
    }
    return {};
}

QString TTransfertFichier::litCorps(TConnexionHttp &pConnexion, QByteArray pDebutDuCorps, TDelimitation pDelimitation,
                                    TSuite &pSuite)
{
    const auto vCoupure = [&pSuite](const QString &pErreur) {
        pSuite = TSuite::Coupee;
        return pErreur;
    };
    TDecodeurMorceaux vMorceaux(TAILLE_MAX);
    // One piece as received: decoded, measured against what was announced, then written.
    // One piece as received at FEmpreinte->place(): decoded, measured against what was announced,
    // then written.
    const auto vTraite = [&](qint64 pTaille) -> QString {
        char *vDonnees = FEmpreinte->place();
        qint64 vUtiles = pTaille;
        if (pDelimitation == TDelimitation::Morceaux) {
            const TResultat<qint64> vDecodes = vMorceaux.decode(vDonnees, pTaille);
            if (!vDecodes)
                return vDecodes.message();
            vUtiles = vDecodes.valeur();
        }
        // A size is known from Content-Length, or from Content-Range when a download continues.
        if (FTailleTotale >= 0 && FTailleEnCours + vUtiles > FTailleTotale)
            return QStringLiteral("the server sent more than the %1 bytes it announced").arg(FTailleTotale);
        return ecrit(vDonnees, vUtiles);
    };

    // What arrived with the header block.
    while (!pDebutDuCorps.isEmpty()) {
        const qint64 vTaille = std::min<qint64>(pDebutDuCorps.size(), FEmpreinte->taillePlace());
        std::memcpy(FEmpreinte->place(), pDebutDuCorps.constData(), static_cast<size_t>(vTaille));
        pDebutDuCorps.remove(0, vTaille);
        const QString vErreur = vTraite(vTaille);
        if (!vErreur.isEmpty())
            return vErreur;
    }
    for (;;) {
        if ((pDelimitation == TDelimitation::Longueur && FTailleEnCours == FTailleTotale) ||
            (pDelimitation == TDelimitation::Morceaux && vMorceaux.termine()))
            break;
        const qint64 vLus = pConnexion.lis(FEmpreinte->place(), FEmpreinte->taillePlace());
        if (vLus > 0) {
            const QString vErreur = vTraite(vLus);
            if (!vErreur.isEmpty())
                return vErreur;
            continue;
        }
        if (vLus < 0)
            return vCoupure(pConnexion.erreur());
        switch (pDelimitation) {
        case TDelimitation::Longueur:
            return vCoupure(
                QStringLiteral("incomplete transfer: %1 bytes of %2").arg(FTailleEnCours).arg(FTailleTotale));
        case TDelimitation::Morceaux:
            return vCoupure(
                QStringLiteral("the connection closed before the last chunk (%1 bytes received)").arg(FTailleEnCours));
        case TDelimitation::Fermeture:
            if (!pConnexion.finPropre())
                return vCoupure(QStringLiteral("the secure connection was cut after %1 bytes").arg(FTailleEnCours));
            return {};
        }
    }
    if (pDelimitation == TDelimitation::Longueur) {
        // The request asked the server to close once its answer is sent: a server that had more
        // to send than it announced sends it now.
        char vSurplus[4096];
        const qint64 vLus = pConnexion.lis(vSurplus, sizeof vSurplus, std::min(FDelaiMs, DELAI_FERMETURE_MS));
        if (vLus > 0)
            return QStringLiteral("the server sent more than the %1 bytes it announced").arg(FTailleTotale);
        if (vLus == TConnexionHttp::FIN)
            qCDebug(lcInstall) << "the server closed the connection after its answer";
        else if (vLus == TConnexionHttp::DELAI)
            qCInfo(lcInstall) << "the server left the connection open after its answer";
    }
    return {};
}

QString TTransfertFichier::erreurEcriture()
{
    // Qt reports ENOSPC, and only it, as a resource error on a write.
    FDisquePlein = FFichier->error() == QFileDevice::ResourceError;
    return QStringLiteral("cannot write %1: %2").arg(FCheminPartiel, FFichier->errorString());
}

QString TTransfertFichier::termineLeFichier()
{
    if (!FSha256Attendu.isEmpty()) {
        const QByteArray vEmpreinte = FEmpreinte->resultat();
        if (vEmpreinte != FSha256Attendu)
            return QStringLiteral("SHA-256 mismatch: expected %1, got %2")
                .arg(QString::fromLatin1(FSha256Attendu), QString::fromLatin1(vEmpreinte));
    }
    Q_EMIT progression(FTailleEnCours, FTailleTotale);
    if (!FFichier->flush())
        return erreurEcriture();
    // What takes the target's name must be the part written, not a link put at its name meanwhile.
    if (!plateforme::estLeFichierOuvert(FFichier->handle(), FCheminPartiel))
        return QStringLiteral("%1 is no longer the file being written").arg(FCheminPartiel);
    FFichier->close();
    // rename() replaces the target in one step, so no reader ever sees a half-written installer.
    if (std::rename(QFile::encodeName(FCheminPartiel).constData(), QFile::encodeName(FDestination).constData()) != 0)
        return QStringLiteral("cannot rename %1 to %2").arg(FCheminPartiel, FDestination);
    return {};
}
