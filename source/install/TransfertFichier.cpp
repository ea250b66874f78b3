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

// The buffers of a transfer: they take the pieces as they arrive, write them at their place in
// the partial file, and feed the digest. Pieces are received one after the other into a large
// buffer; a full buffer is written whole and handed to a second worker of the transfers' queue,
// which hashes it while the next one fills, so the network, the disk and the digest overlap.
// Handing over every piece instead cost more in wake-ups than it saved.
//
// Who writes a full buffer depends on who is ahead. While the worker keeps up, it writes the
// buffer before hashing it: over TLS, receiving costs more than hashing, and the write then moves
// to the side that waits. Once buffers queue up for it, the receiving thread writes them itself:
// over plain HTTP, hashing is the slower side. Each buffer is written at its own offset, so the
// two may finish out of order; vide() waits for every write before the file is kept, renamed or
// cut. With no worker free (or no digest to compute), the receiving thread does everything.
class TTamponsDuTransfert
{
public:
    // pDescripteur: the partial file, written with pwrite(); pPosition: where the first byte added
    // goes in it; pCalcule: a digest is computed.
    TTamponsDuTransfert(int pDescripteur, qint64 pPosition, bool pCalcule)
        : FPartage(std::make_shared<TPartage>()), FPosition(pPosition)
    {
        FPartage->descripteur = pDescripteur;
        FPartage->calcule = pCalcule;
        for (int vIndex = 0; vIndex < TTransfertFichier::TAMPONS; ++vIndex) {
            FPartage->tampons.push_back(std::make_unique_for_overwrite<char[]>(TTransfertFichier::TAILLE_TAMPON));
            FPartage->libres.push_back(vIndex);
        }
        if (!pCalcule)
            return;
        const std::lock_guard vVerrou(FPartage->verrou);
        FPartage->travailleur = true;
        FPartage->travailleur = TTachesDeFond::demarreSiLibre(TTachesDeFond::TFile::Transferts,
                                                              [vPartage = FPartage] { travaille(*vPartage); });
    }

    // The worker stops after the buffer it holds; what it had not done yet is dropped (vide()
    // first when it must reach the file).
    ~TTamponsDuTransfert()
    {
        std::unique_lock vVerrou(FPartage->verrou);
        FPartage->fin = true;
        FPartage->pleins.clear();
        FPartage->signal.notify_all();
        FPartage->signal.wait(vVerrou, [this] { return !FPartage->travailleur; });
    }

    TTamponsDuTransfert(const TTamponsDuTransfert &) = delete;
    TTamponsDuTransfert &operator=(const TTamponsDuTransfert &) = delete;

    // Where the next piece goes, and how large it may be.
    char *place()
    {
        if (FCourant < 0)
            FCourant = prend();
        return FPartage->tampons[static_cast<size_t>(FCourant)].get() + FRempli;
    }
    qint64 taillePlace() const { return TTransfertFichier::TAILLE_TAMPON - FRempli; }

    // The pTaille bytes at place() were received: they go to the file and the digest. Returns the
    // errno of a write that failed, here or on the worker, 0 otherwise.
    int ajoute(qint64 pTaille)
    {
        FRempli += pTaille;
        return FRempli == TTransfertFichier::TAILLE_TAMPON ? confie() : erreur();
    }

    // The pTaille bytes at place() were read back from the file: they count in the digest only.
    // Only before anything is received.
    void ajouteDejaEcrit(qint64 pTaille)
    {
        FRempli += pTaille;
        FDejaEcrits = FRempli;
        if (FRempli == TTransfertFichier::TAILLE_TAMPON)
            confie();
    }

    // Everything added is in the file and in the digest. Returns the errno of the first write that
    // failed, 0 when all were written.
    int vide()
    {
        confie();
        std::unique_lock vVerrou(FPartage->verrou);
        FPartage->signal.wait(vVerrou, [this] {
            return FPartage->pleins.empty() && FPartage->libres.size() == FPartage->tampons.size();
        });
        return FPartage->erreur;
    }

    // Hexadecimal digest of everything added; after vide().
    QByteArray resultat()
    {
        const std::lock_guard vVerrou(FPartage->verrou);
        return FPartage->empreinte.resultat().toHex();
    }

private:
    // A buffer handed over: its bytes, where they go, and whether the worker writes them.
    struct TPlein {
        int index = -1;
        qint64 taille = 0;
        qint64 position = 0;   // in the file, of the buffer's first byte
        qint64 dejaEcrits = 0; // leading bytes read back from the file: not written again
        bool aEcrire = false;  // written by the worker
    };

    struct TPartage {
        std::mutex verrou;
        std::condition_variable signal;
        std::vector<std::unique_ptr<char[]>> tampons;
        std::deque<int> libres;
        std::deque<TPlein> pleins;  // in the file's order
        TEmpreinteSha256 empreinte; // the worker's alone while it runs
        int descripteur = -1;
        int erreur = 0; // errno of the first write that failed
        bool calcule = false;
        bool travailleur = false; // a worker hashes (and maybe writes) the full buffers
        bool fin = false;
    };

    // pwrite() of the whole range; 0, or the errno of the failure.
    static int ecrit(int pDescripteur, const char *pDonnees, qint64 pTaille, qint64 pPosition)
    {
        while (pTaille > 0) {
            const ssize_t vFait = ::pwrite(pDescripteur, pDonnees, static_cast<size_t>(pTaille), pPosition);
            if (vFait < 0 && errno == EINTR)
                continue;
            // A disk that fills takes part of a range without a word: the rest, written again,
            // says why.
            if (vFait <= 0)
                return vFait < 0 ? errno : ENOSPC;
            pDonnees += vFait;
            pTaille -= vFait;
            pPosition += vFait;
        }
        return 0;
    }

    static int ecritLePlein(TPartage &pPartage, const TPlein &pPlein)
    {
        const char *vDebut = pPartage.tampons[static_cast<size_t>(pPlein.index)].get() + pPlein.dejaEcrits;
        return ecrit(pPartage.descripteur, vDebut, pPlein.taille - pPlein.dejaEcrits,
                     pPlein.position + pPlein.dejaEcrits);
    }

    static void travaille(TPartage &pPartage)
    {
        std::unique_lock vVerrou(pPartage.verrou);
        for (;;) {
            pPartage.signal.wait(vVerrou, [&pPartage] { return pPartage.fin || !pPartage.pleins.empty(); });
            if (pPartage.fin)
                break;
            const TPlein vPlein = pPartage.pleins.front();
            pPartage.pleins.pop_front();
            const bool vEcrit = vPlein.aEcrire && pPartage.erreur == 0;
            vVerrou.unlock();
            const int vErreur = vEcrit ? ecritLePlein(pPartage, vPlein) : 0;
            if (vErreur == 0)
                pPartage.empreinte.ajoute(pPartage.tampons[static_cast<size_t>(vPlein.index)].get(), vPlein.taille);
            vVerrou.lock();
            if (pPartage.erreur == 0)
                pPartage.erreur = vErreur;
            pPartage.libres.push_back(vPlein.index);
            pPartage.signal.notify_all();
        }
        pPartage.travailleur = false;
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

    int erreur()
    {
        const std::lock_guard vVerrou(FPartage->verrou);
        return FPartage->erreur;
    }

    // The buffer being filled is complete: to the file and the digest, then free again.
    int confie()
    {
        if (FCourant < 0)
            return erreur();
        TPlein vPlein;
        vPlein.index = std::exchange(FCourant, -1);
        vPlein.taille = std::exchange(FRempli, 0);
        vPlein.position = FPosition;
        vPlein.dejaEcrits = std::exchange(FDejaEcrits, 0);
        FPosition += vPlein.taille;
        std::unique_lock vVerrou(FPartage->verrou);
        if (FPartage->erreur != 0 || vPlein.taille == 0) {
            FPartage->libres.push_back(vPlein.index);
            return FPartage->erreur;
        }
        const bool vTravailleur = FPartage->calcule && FPartage->travailleur;
        // The worker keeps up: the write goes to it.
        if (vTravailleur && FPartage->pleins.size() < EN_ATTENTE_POUR_ECRIRE) {
            vPlein.aEcrire = true;
            FPartage->pleins.push_back(vPlein);
            FPartage->signal.notify_all();
            return 0;
        }
        vVerrou.unlock();
        const int vErreur = ecritLePlein(*FPartage, vPlein);
        vVerrou.lock();
        if (vErreur != 0 && FPartage->erreur == 0)
            FPartage->erreur = vErreur;
        if (FPartage->erreur == 0 && vTravailleur) {
            FPartage->pleins.push_back(vPlein);
            FPartage->signal.notify_all();
            return 0;
        }
        if (FPartage->erreur == 0 && FPartage->calcule)
            FPartage->empreinte.ajoute(FPartage->tampons[static_cast<size_t>(vPlein.index)].get(), vPlein.taille);
        FPartage->libres.push_back(vPlein.index);
        return FPartage->erreur;
    }

    // Fewer full buffers than this waiting for the worker: it also writes the next one. Measured
    // on two cores against curl: 1 left TLS downloads 4 % slower, and giving the worker every
    // write made plain HTTP downloads 30 % slower.
    static constexpr size_t EN_ATTENTE_POUR_ECRIRE = 2;

    std::shared_ptr<TPartage> FPartage;
    int FCourant = -1; // the buffer being filled, -1 when none
    qint64 FRempli = 0;
    qint64 FDejaEcrits = 0; // of FRempli, read back from the file
    qint64 FPosition = 0;   // in the file, of the current buffer's first byte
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
        // Without a digest, nothing is read back: the bytes received go after the part on the disk.
        FTampons = std::make_unique<TTamponsDuTransfert>(
            FFichier->handle(), FSha256Attendu.isEmpty() ? FDejaSurDisque : 0, !FSha256Attendu.isEmpty());
        vErreur = telecharge(pUrl);
        if (vErreur.isEmpty() && !FArret.load()) {
            vErreur = termineLeFichier();
            vComplet = vErreur.isEmpty();
        }
    }
    if (FFichier) {
        // Kept for the next download of the address only when the network or the hub's end cut
        // it; a cancel, a broken answer or a wrong digest leave nothing.
        const bool vCoupe = FArret.load() ? FGardeSurArret.load() : FCoupe;
        // A part as large as the file (the hub ending just after its last byte) has nothing left
        // to continue: the next download would only throw it away.
        bool vGarde = !vComplet && vCoupe && FReprenable && FTailleEnCours > 0 && FTailleEnCours < FTailleTotale;
        // What was received must be in the file before it is kept, all of it: a part with a hole
        // would be continued after the hole.
        if (vGarde && FTampons && FTampons->vide() != 0)
            vGarde = false;
        // No write may reach the descriptor once it is closed (and maybe another file's).
        FTampons.reset();
        laisseLePartiel(pUrl, vGarde);
    }
    FTampons.reset();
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
    // Nothing of the old part may count in the digest, and no write of it may land after the cut.
    const bool vTampons = FTampons != nullptr;
    FTampons.reset();
    if (!FFichier->resize(0) || !FFichier->seek(0))
        return QStringLiteral("cannot write %1: %2").arg(FCheminPartiel, FFichier->errorString());
    if (vTampons)
        FTampons = std::make_unique<TTamponsDuTransfert>(FFichier->handle(), 0, !FSha256Attendu.isEmpty());
    return {};
}

void TTransfertFichier::laisseLePartiel(const QUrl &pUrl, bool pGarde)
{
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
        // Only the rest of an interrupted download, if the file is still the one it began.
        QByteArray vPlage;
        if (FDejaSurDisque > 0)
            vPlage = "Range: bytes=" + QByteArray::number(FDejaSurDisque) + "-\r\nIf-Range: " + FValidateur + "\r\n";
        // No cookie is sent, and none that the server sets is kept. Each request has its own
        // connection, which the server closes at the end of its answer.
        const QByteArray vRequete = "GET " + vConnexion.cible(TConnexionHttp::chemin(vUrl)) + " HTTP/1.1\r\nHost: " +
                                    vUrl.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() +
                                    "\r\n" + vConnexion.entetesDuProxy() + "User-Agent: " + http::userAgent() +
                                    "\r\nAccept: " + enteteAccept() + "\r\n" + vPlage + "Connection: close\r\n\r\n";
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
        // What is on the disk stays for the try after the user gives the credentials.
        if (vConnexion.refuseParLeProxy(vTete.statut))
            return vCoupure(vConnexion.erreur());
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
        const qint64 vLus = FFichier->read(FTampons->place(), std::min(vReste, FTampons->taillePlace()));
        if (vLus <= 0)
            return QStringLiteral("cannot read %1: %2").arg(FCheminPartiel, FFichier->errorString());
        FTampons->ajouteDejaEcrit(vLus);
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

QString TTransfertFichier::ecrit(qint64 pTaille)
{
    if (FTailleEnCours + pTaille > TAILLE_MAX)
        return QStringLiteral("the answer is larger than the limit of %1 bytes").arg(TAILLE_MAX);
    if (const int vErreur = FTampons->ajoute(pTaille))
        return erreurEcriture(vErreur);
    FTailleEnCours += pTaille;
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
    // One piece as received at FTampons->place(): decoded there, measured against what was
    // announced, then added.
    const auto vTraite = [&](qint64 pTaille) -> QString {
        char *vDonnees = FTampons->place();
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
        return ecrit(vUtiles);
    };

    // What arrived with the header block.
    while (!pDebutDuCorps.isEmpty()) {
        const qint64 vTaille = std::min<qint64>(pDebutDuCorps.size(), FTampons->taillePlace());
        std::memcpy(FTampons->place(), pDebutDuCorps.constData(), static_cast<size_t>(vTaille));
        pDebutDuCorps.remove(0, vTaille);
        const QString vErreur = vTraite(vTaille);
        if (!vErreur.isEmpty())
            return vErreur;
    }
    for (;;) {
        if ((pDelimitation == TDelimitation::Longueur && FTailleEnCours == FTailleTotale) ||
            (pDelimitation == TDelimitation::Morceaux && vMorceaux.termine()))
            break;
        const qint64 vLus = pConnexion.lis(FTampons->place(), FTampons->taillePlace());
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

QString TTransfertFichier::erreurEcriture(int pErrno)
{
    // A quota reached leaves the user the same remedy as a full disk: making room.
    FDisquePlein = pErrno == ENOSPC || pErrno == EDQUOT;
    return QStringLiteral("cannot write %1: %2").arg(FCheminPartiel, QString::fromLocal8Bit(std::strerror(pErrno)));
}

QString TTransfertFichier::termineLeFichier()
{
    if (const int vErreur = FTampons->vide())
        return erreurEcriture(vErreur);
    if (!FSha256Attendu.isEmpty()) {
        const QByteArray vEmpreinte = FTampons->resultat();
        if (vEmpreinte != FSha256Attendu)
            return QStringLiteral("SHA-256 mismatch: expected %1, got %2")
                .arg(QString::fromLatin1(FSha256Attendu), QString::fromLatin1(vEmpreinte));
    }
    Q_EMIT progression(FTailleEnCours, FTailleTotale);
    // What takes the target's name must be the part written, not a link put at its name meanwhile.
    if (!plateforme::estLeFichierOuvert(FFichier->handle(), FCheminPartiel))
        return QStringLiteral("%1 is no longer the file being written").arg(FCheminPartiel);
    FFichier->close();
    // rename() replaces the target in one step, so no reader ever sees a half-written installer.
    if (std::rename(QFile::encodeName(FCheminPartiel).constData(), QFile::encodeName(FDestination).constData()) != 0)
        return QStringLiteral("cannot rename %1 to %2").arg(FCheminPartiel, FDestination);
    return {};
}
