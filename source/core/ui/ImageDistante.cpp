#include "ImageDistante.h"

#include "Globaux.h"
#include "Http.h"
#include "IndicateurActivite.h"
#include "Utilitaires.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace {

std::atomic_bool gArret{false};

// A few workers are enough: a page of cards asks for dozens of pictures at once.
QThreadPool &poolImages()
{
    static QThreadPool *vPool = [] {
        auto *vNouveau = new QThreadPool(QCoreApplication::instance());
        vNouveau->setMaxThreadCount(4);
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { arreteChargementsImages(); });
        return vNouveau;
    }();
    return *vPool;
}

struct TResultat {
    QImage image;
    bool telecharge = false; // fetched from the network and saved in the cache
};

QImage decodeImage(const QByteArray &pDonnees)
{
    QBuffer vTampon;
    vTampon.setData(pDonnees);
    QImageReader vLecteur(&vTampon);
    // Refuse pictures whose pixels would take more memory than a screen could ever show.
    vLecteur.setAllocationLimit(256);
    return vLecteur.read();
}

TResultat travailleur(const QString &pUrl, const QString &pChemin, bool pEnCache)
{
    TResultat vResultat;
    if (pEnCache) {
        QFile vFichier(pChemin);
        if (vFichier.open(QIODevice::ReadOnly))
            vResultat.image = decodeImage(vFichier.readAll());
        return vResultat;
    }
    if (gArret)
        return vResultat;

    http::TOptions vOptions;
    vOptions.tailleMax = TAILLE_MAX_IMAGE;
    vOptions.accept = "image/*";
    vOptions.progression = [](qint64, qint64) { return !gArret; };
    const http::TReponse vReponse = http::get(QUrl(pUrl), vOptions);
    if (!vReponse.ok() || vReponse.corps.isEmpty())
        return vResultat;

    vResultat.image = decodeImage(vReponse.corps);
    if (vResultat.image.isNull() || pChemin.isEmpty())
        return vResultat;
    // The bytes are kept as they came; two downloads of one address replace the file whole.
    QSaveFile vFichier(pChemin);
    if (vFichier.open(QIODevice::WriteOnly) && vFichier.write(vReponse.corps) == vReponse.corps.size() && vFichier.commit())
        vResultat.telecharge = true;
    return vResultat;
}

// Fetches pUrl on a worker, or reads it from the hub folder when it was cached earlier in the
// run; pSuite runs on the user-interface thread once the cache name list knows the new file.
template <typename TSuite> void chargeImage(const QString &pUrl, TSuite pSuite)
{
    const QString vNom = getNomFichierCacheImage(pUrl);
    const QString vChemin = getCheminImageCache(vNom);
    QStringList *vListe = globaux().listeImagesCache;
    const bool vEnCache = vListe && !vChemin.isEmpty() && vListe->contains(vNom) && QFile::exists(vChemin);
    QtConcurrent::run(&poolImages(), travailleur, pUrl, vChemin, vEnCache)
        .then(QCoreApplication::instance(), [vNom, pSuite](const TResultat &pResultat) {
            if (pResultat.telecharge && globaux().listeImagesCache && !globaux().listeImagesCache->contains(vNom))
                globaux().listeImagesCache->append(vNom);
            pSuite(pResultat.image);
        });
}

} // namespace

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

    const QPointer<QLabel> vImage(pImage);
    const QPointer<TIndicateurActivite> vIndicateurSuivi(vIndicateur);
    chargeImage(pUrl, [vImage, vIndicateurSuivi, vTicket](const QImage &pImageRecue) {
        if (!vImage || vImage->property("zelvoTicketImage").toInt() != vTicket)
            return;
        if (!pImageRecue.isNull())
            vImage->setPixmap(QPixmap::fromImage(pImageRecue));
        if (vIndicateurSuivi)
            vIndicateurSuivi->arrete();
    });
}

TCacheImages::TCacheImages(QObject *pParent) : QObject(pParent)
{
    FImages.setMaxCost(BUDGET_KO);
}

QPixmap TCacheImages::image(const QString &pUrl)
{
    if (pUrl.isEmpty())
        return {};
    if (const QPixmap *vImage = FImages.object(pUrl))
        return *vImage;
    // A picture that failed stays blank until the cache is emptied (the refresh does it).
    if (FEnCours.contains(pUrl) || FEchecs.contains(pUrl))
        return {};
    FEnCours.insert(pUrl);
    const QPointer<TCacheImages> vCache(this);
    chargeImage(pUrl, [vCache, pUrl, vGeneration = FGeneration](const QImage &pImage) {
        if (!vCache || vCache->FGeneration != vGeneration)
            return;
        vCache->FEnCours.remove(pUrl);
        if (pImage.isNull()) {
            vCache->FEchecs.insert(pUrl);
            return;
        }
        auto *vPixmap = new QPixmap(QPixmap::fromImage(pImage));
        vCache->FImages.insert(pUrl, vPixmap, std::max<qsizetype>(1, pImage.sizeInBytes() / 1024));
        Q_EMIT vCache->imageChargee(pUrl);
    });
    return {};
}

void TCacheImages::vide()
{
    ++FGeneration;
    FImages.clear();
    FEnCours.clear();
    FEchecs.clear();
}

void arreteChargementsImages()
{
    gArret = true;
    poolImages().clear();
    poolImages().waitForDone();
    gArret = false;
}
