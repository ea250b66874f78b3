#include "TachesDeFond.h"

#include "JournalCore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QThread>
#include <QThreadPool>

namespace {

std::atomic_bool gArretGeneral{false};
thread_local const TArret *tArretCourant = nullptr;
TTachesDeFond *gInstance = nullptr;

} // namespace

bool TArret::estDemande() const
{
    return *FDrapeau || gArretGeneral;
}

bool arretDemande()
{
    return tArretCourant ? tArretCourant->estDemande() : false;
}

void tachesdefond::definitArretCourant(const TArret *pArret)
{
    tArretCourant = pArret;
}

// Workers post here; a worker that outlived the pool's owner finds nobody and drops its result.
struct TTachesDeFond::TBoite {
    QMutex verrou;
    TTachesDeFond *proprietaire = nullptr;

    void livre(std::function<void()> pSuite)
    {
        const QMutexLocker vVerrou(&verrou);
        if (proprietaire)
            QMetaObject::invokeMethod(proprietaire, std::move(pSuite), Qt::QueuedConnection);
    }
};

TTachesDeFond::TTachesDeFond(QObject *pParent)
    : QObject(pParent), FGenerale(new QThreadPool), FImages(new QThreadPool), FBoite(std::make_shared<TBoite>())
{
    FBoite->proprietaire = this;
    // Feeds, the release list, account calls: few at a time, never waiting behind pictures.
    FGenerale->setMaxThreadCount(4);
    FImages->setMaxThreadCount(4);
    gArretGeneral = false;
    if (!gInstance)
        gInstance = this;
}

TTachesDeFond::~TTachesDeFond()
{
    const bool vTousTermines = arrete();
    {
        const QMutexLocker vVerrou(&FBoite->verrou);
        FBoite->proprietaire = nullptr;
    }
    if (vTousTermines) {
        delete FGenerale;
        delete FImages;
    } else {
        // Deleting a pool waits for its threads without limit: the ones left behind end with the
        // process instead, and their results go nowhere.
        qCWarning(lcCore) << "workers still running after" << DELAI_ARRET_MS << "ms; left behind";
    }
    if (gInstance == this)
        gInstance = nullptr;
}

TTachesDeFond &TTachesDeFond::instance()
{
    if (!gInstance)
        new TTachesDeFond(QCoreApplication::instance());
    return *gInstance;
}

void TTachesDeFond::demandeArret()
{
    gArretGeneral = true;
    FGenerale->clear();
    FImages->clear();
}

bool TTachesDeFond::arretEnCours() const
{
    return gArretGeneral;
}

bool TTachesDeFond::arrete(int pDelaiMs)
{
    demandeArret();
    const QDeadlineTimer vEcheance(pDelaiMs);
    const bool vGenerale = FGenerale->waitForDone(static_cast<int>(vEcheance.remainingTime()));
    const bool vImages = FImages->waitForDone(static_cast<int>(std::max<qint64>(0, vEcheance.remainingTime())));
    return vGenerale && vImages;
}

void TTachesDeFond::demarre(TFile pFile, std::function<std::function<void()>()> pTravail)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (gArretGeneral)
        return;
    QThreadPool *vPool = pFile == TFile::Images ? FImages : FGenerale;
    vPool->start([vBoite = FBoite, vTravail = std::move(pTravail)] {
        std::function<void()> vSuite;
        try {
            vSuite = vTravail();
        } catch (const std::exception &vErreur) {
            // Nothing may cross back from a worker as an exception: the result is dropped.
            qCCritical(lcCore) << "background work failed:" << vErreur.what();
            tachesdefond::definitArretCourant(nullptr);
            return;
        }
        if (vSuite)
            vBoite->livre(std::move(vSuite));
    });
}
