#include "ImageDistante.h"

#include "EcritureAtomique.h"
#include "Globaux.h"
#include "Http.h"
#include "JournalCore.h"
#include "IndicateurActivite.h"
#include "Utilitaires.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include <atomic>

namespace {

std::atomic_int gDecodages{0};

// What a worker is asked for. Copied to the worker: nothing in it is shared.
struct TDemande {
    QString url;
    QSize boite;                // device pixels; empty: the picture's own size
    bool remplitBoite = false;  // centred on a transparent picture of exactly the box's size
    bool lireLeFichier = false; // its name is in the cache list: the hub folder's copy may serve
};

struct TImageChargee {
    QImage image;
    QString nom;                // cache file name, computed by the worker
    bool telecharge = false;    // fetched from the network and saved in the cache
    bool imageInvalide = false; // bytes arrived but are no picture this hub can show
};

// State of the window's thread: only the window's thread reads or writes it.
struct TEtatFenetre {
    // Cache names by address, as the workers computed them: the window never hashes an address.
    QHash<QString, QString> noms;
    // Loads under way, so that the end of the hub can cancel them.
    QHash<quint64, TArret> enVol;
    quint64 prochainNumero = 0;
    qsizetype seuilNettoyage = 256;
    // A copy of the cache name list as a set, so that a look-up is no scan; made again when the
    // list changed elsewhere (the refresh empties it).
    const QStringList *liste = nullptr;
    QSet<QString> miroir;
    qsizetype tailleVue = -1;
    QString dernierVu;
};

TEtatFenetre &etat()
{
    static TEtatFenetre vEtat;
    return vEtat;
}

bool estDansLaListe(const QString &pNom)
{
    const QStringList *vListe = globaux().listeImagesCache;
    if (!vListe || pNom.isEmpty())
        return false;
    TEtatFenetre &vEtat = etat();
    const QString vDernier = vListe->isEmpty() ? QString() : vListe->constLast();
    if (vEtat.liste != vListe || vEtat.tailleVue != vListe->size() || vEtat.dernierVu != vDernier) {
        vEtat.liste = vListe;
        vEtat.miroir = QSet<QString>(vListe->cbegin(), vListe->cend());
        vEtat.tailleVue = vListe->size();
        vEtat.dernierVu = vDernier;
    }
    return vEtat.miroir.contains(pNom);
}

void retientResultat(const QString &pUrl, const TImageChargee &pResultat)
{
    TEtatFenetre &vEtat = etat();
    if (!pResultat.nom.isEmpty())
        vEtat.noms.insert(pUrl, pResultat.nom);
    QStringList *vListe = globaux().listeImagesCache;
    if (!pResultat.telecharge || !vListe || estDansLaListe(pResultat.nom))
        return;
    vListe->append(pResultat.nom);
    vEtat.miroir.insert(pResultat.nom);
    vEtat.tailleVue = vListe->size();
    vEtat.dernierVu = pResultat.nom;
}

// Decodes at the size the picture is drawn: a 2000-pixel screenshot shown in 110 pixels costs
// 110 pixels of memory, and painting it is a plain copy.
QImage decodeImage(QIODevice *pSource, const TDemande &pDemande)
{
    gDecodages.fetch_add(1, std::memory_order_relaxed);
    QImageReader vLecteur(pSource);
    // Refuse pictures whose pixels would take more memory than a screen could ever show.
    vLecteur.setAllocationLimit(256);
    const QSize vBoite = pDemande.boite;
    const bool vAvecBoite = vBoite.width() > 0 && vBoite.height() > 0;
    QSize vCible;
    if (vAvecBoite) {
        const QSize vOrigine = vLecteur.size();
        if (vOrigine.width() > 0 && vOrigine.height() > 0) {
            vCible = vOrigine.scaled(vBoite, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
            vLecteur.setScaledSize(vCible);
        }
    }
    QImage vImage = vLecteur.read();
    if (vImage.isNull())
        return {};
    if (vAvecBoite) {
        // Formats that do not tell their size before reading are fitted afterwards.
        if (!vCible.isValid())
            vCible = vImage.size().scaled(vBoite, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        if (vImage.size() != vCible)
            vImage = vImage.scaled(vCible, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The formats the screen paints fastest.
    vImage.convertTo(vImage.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (vAvecBoite && pDemande.remplitBoite && vImage.size() != vBoite) {
        QImage vFond(vBoite, QImage::Format_ARGB32_Premultiplied);
        vFond.fill(Qt::transparent);
        QPainter vPeintre(&vFond);
        vPeintre.drawImage((vBoite.width() - vImage.width()) / 2, (vBoite.height() - vImage.height()) / 2, vImage);
        vPeintre.end();
        vImage = std::move(vFond);
    }
    return vImage;
}

// Runs on a worker: the cache name and path, the file, the network and the decoding.
TImageChargee travailleur(const TDemande &pDemande)
{
    TImageChargee vResultat;
    vResultat.nom = getNomFichierCacheImage(pDemande.url);
    const QString vChemin = getCheminImageCache(vResultat.nom);
    if (pDemande.lireLeFichier && !vChemin.isEmpty()) {
        QFile vFichier(vChemin);
        if (vFichier.open(QIODevice::ReadOnly)) {
            vResultat.image = decodeImage(&vFichier, pDemande);
            if (!vResultat.image.isNull())
                return vResultat;
        }
        // A copy gone or damaged: the network serves it again.
    }
    if (arretDemande())
        return vResultat;

    http::TOptions vOptions;
    vOptions.tailleMax = TAILLE_MAX_IMAGE;
    vOptions.accept = "image/*";
    const TResultat<http::TReponse> vReponse = http::get(QUrl(pDemande.url), vOptions);
    if (!vReponse || vReponse->corps.isEmpty())
        return vResultat;

    QBuffer vTampon;
    vTampon.setData(vReponse->corps);
    vTampon.open(QIODevice::ReadOnly);
    vResultat.image = decodeImage(&vTampon, pDemande);
    if (vResultat.image.isNull()) {
        vResultat.imageInvalide = true;
        return vResultat;
    }
    if (vChemin.isEmpty() || arretDemande())
        return vResultat;
    // The bytes are kept as they came; two downloads of one address replace the file whole.
    if (const std::optional<QString> vErreur = TEcritureAtomique::ecritFichier(vChemin, vReponse->corps))
        qCWarning(lcCore) << "picture not kept:" << *vErreur;
    else
        vResultat.telecharge = true;
    return vResultat;
}

// Loads a picture on the pool's picture queue; pSuite runs on the window's thread, once the cache
// name list knows a newly saved file, unless pContexte is gone or the load was cancelled.
template <typename TSuite> TArret chargeImage(QObject *pContexte, TDemande pDemande, TSuite pSuite)
{
    TEtatFenetre &vEtat = etat();
    const auto vNom = vEtat.noms.constFind(pDemande.url);
    pDemande.lireLeFichier = vNom != vEtat.noms.cend() && estDansLaListe(*vNom);
    const quint64 vNumero = ++vEtat.prochainNumero;
    QString vUrl = pDemande.url;
    TArret vArret = lanceEnFond(
        pContexte, [vDemande = std::move(pDemande)] { return travailleur(vDemande); },
        [vNumero, vUrl = std::move(vUrl), vSuite = std::move(pSuite)](TImageChargee pResultat) {
            etat().enVol.remove(vNumero);
            retientResultat(vUrl, pResultat);
            vSuite(pResultat);
        },
        TTachesDeFond::TFile::Images);
    // Loads whose answer will never come (cancelled, or their context gone) are dropped now and then.
    if (vEtat.enVol.size() >= vEtat.seuilNettoyage) {
        vEtat.enVol.removeIf([](const auto &pPaire) { return pPaire.value().estDemande(); });
        vEtat.seuilNettoyage = std::max<qsizetype>(256, vEtat.enVol.size() * 2);
    }
    vEtat.enVol.insert(vNumero, vArret);
    return vArret;
}

} // namespace

int imagedistante::nombreDecodages()
{
    return gDecodages.load(std::memory_order_relaxed);
}

void loadImageFromUrl(QLabel *pImage, const QString &pUrl)
{
    if (!pImage)
        return;

    pImage->clear();
    auto *vIndicateur = pImage->findChild<TIndicateurActivite *>(QString(), Qt::FindDirectChildrenOnly);
    if (!vIndicateur)
        vIndicateur = new TIndicateurActivite(pImage);
    vIndicateur->setGeometry(pImage->rect());
    vIndicateur->demarre();

    // Each call has its own ticket, so that an older, slower answer does not replace a newer one.
    const int vTicket = pImage->property("zelvoTicketImage").toInt() + 1;
    pImage->setProperty("zelvoTicketImage", vTicket);

    TDemande vDemande;
    vDemande.url = pUrl;
    const qreal vRatio = pImage->devicePixelRatioF();
    vDemande.boite = (QSizeF(pImage->size()) * vRatio).toSize();
    vDemande.remplitBoite = true;

    const QPointer<QLabel> vImage(pImage);
    const QPointer<TIndicateurActivite> vIndicateurSuivi(vIndicateur);
    // The application as context: the picture is still cached when the control is gone.
    chargeImage(QCoreApplication::instance(), std::move(vDemande),
                [vImage, vIndicateurSuivi, vTicket, vRatio](const TImageChargee &pResultat) {
                    if (!vImage || vImage->property("zelvoTicketImage").toInt() != vTicket)
                        return;
                    if (!pResultat.image.isNull()) {
                        QPixmap vPixmap = QPixmap::fromImage(pResultat.image);
                        vPixmap.setDevicePixelRatio(vRatio);
                        vImage->setPixmap(vPixmap);
                    }
                    if (vIndicateurSuivi)
                        vIndicateurSuivi->arrete();
                });
}

void arreteChargementsImages()
{
    TEtatFenetre &vEtat = etat();
    for (const TArret &vArret : std::as_const(vEtat.enVol))
        vArret.demande();
    vEtat.enVol.clear();
}

TCacheImages::TCacheImages(QObject *pParent) : QObject(pParent)
{
    FImages.setMaxCost(BUDGET_KO);
}

TCacheImages::~TCacheImages()
{
    for (const TArret &vArret : std::as_const(FEnCours))
        vArret.demande();
}

QPixmap TCacheImages::image(const QString &pUrl, QSize pBoite)
{
    // Called by paints: look-ups only; the file, the hash of the address and the decoding are
    // the worker's.
    if (pUrl.isEmpty() || pBoite.width() <= 0 || pBoite.height() <= 0)
        return {};
    const QString vCle = pUrl + QLatin1Char('\n') + QString::number(pBoite.width()) + QLatin1Char('x') +
                         QString::number(pBoite.height());
    if (const QPixmap *vImage = FImages.object(vCle))
        return *vImage;
    if (FEnCours.contains(vCle) || FEchecs.contains(pUrl) || FRefusees.contains(pUrl))
        return {};

    // Too many waiting: the oldest belong to cards scrolled away.
    while (FEnCours.size() >= MAX_EN_COURS && !FOrdre.empty()) {
        const auto vPlusAncien = FEnCours.constFind(FOrdre.front());
        FOrdre.pop_front();
        if (vPlusAncien != FEnCours.cend()) {
            vPlusAncien->demande();
            FEnCours.erase(vPlusAncien);
        }
    }
    if (FOrdre.size() > 4 * static_cast<std::size_t>(MAX_EN_COURS)) {
        std::erase_if(FOrdre, [this](const QString &pCle) { return !FEnCours.contains(pCle); });
    }

    TDemande vDemande;
    vDemande.url = pUrl;
    vDemande.boite = pBoite;
    const TArret vArret = chargeImage(this, std::move(vDemande), [this, vCle, pUrl](const TImageChargee &pResultat) {
        recoit(vCle, pUrl, pResultat.image, pResultat.imageInvalide);
    });
    FEnCours.insert(vCle, vArret);
    FOrdre.push_back(vCle);
    return {};
}

void TCacheImages::recoit(const QString &pCle, const QString &pUrl, const QImage &pImage, bool pImageInvalide)
{
    FEnCours.remove(pCle);
    if (pImage.isNull()) {
        (pImageInvalide ? FRefusees : FEchecs).insert(pUrl);
        return;
    }
    const qsizetype vCout = std::max<qsizetype>(1, pImage.sizeInBytes() / 1024);
    if (vCout > FImages.maxCost()) {
        // Kept nowhere, it would be fetched and decoded again at every paint.
        FRefusees.insert(pUrl);
        return;
    }
    FImages.insert(pCle, new QPixmap(QPixmap::fromImage(pImage)), vCout);
    Q_EMIT imageChargee(pUrl);
}

void TCacheImages::vide()
{
    for (const TArret &vArret : std::as_const(FEnCours))
        vArret.demande();
    FEnCours.clear();
    FOrdre.clear();
    FImages.clear();
    FEchecs.clear();
}
