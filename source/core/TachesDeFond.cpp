#include "TachesDeFond.h"

#include "JournalCore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QThread>
#include <QThreadPool>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Background work gives way to the window: a worker of the feeds or the pictures runs a little
// below the window's thread (and the display server), so that reading 10,000 programs never
// delays a frame on a small machine. Downloads keep their priority. Raising the niceness needs no
// right; each worker's thread does it once.
void cedeALaFenetre()
{
    thread_local bool tCede = false;
    if (tCede)
        return;
    tCede = true;
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5) != 0)
        qCDebug(lcCore) << "a worker keeps its priority";
}

std::atomic_bool gArretGeneral{false};
thread_local const TArret *tArretCourant = nullptr;
std::atomic<TTachesDeFond *> gInstance = nullptr;

} // namespace

bool TArret::estDemande() const
{
    return *FDrapeau || gArretGeneral;
}

bool surLeFilDeFenetre()
{
    const QCoreApplication *vApplication = QCoreApplication::instance();
    return vApplication && QThread::currentThread() == vApplication->thread();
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
    : QObject(pParent), FGenerale(new QThreadPool), FImages(new QThreadPool), FTransferts(new QThreadPool),
      FBoite(std::make_shared<TBoite>())
{
    FBoite->proprietaire = this;
    // Feeds, the release list, account calls: few at a time, never waiting behind pictures.
    FGenerale->setMaxThreadCount(4);
    FImages->setMaxThreadCount(4);
    // Each download holds a worker for its whole length, and its digest may take a second one.
    FTransferts->setMaxThreadCount(8);
    gArretGeneral = false;
    TTachesDeFond *vAucune = nullptr;
    gInstance.compare_exchange_strong(vAucune, this);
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
        delete FTransferts;
    } else {
        // Deleting a pool waits for its threads without limit: the ones left behind end with the
        // process instead, and their results go nowhere.
        qCWarning(lcCore) << "workers still running after" << DELAI_ARRET_MS << "ms; left behind";
    }
    TTachesDeFond *vMoi = this;
    gInstance.compare_exchange_strong(vMoi, nullptr);
}

TTachesDeFond &TTachesDeFond::instance()
{
    if (!gInstance)
        new TTachesDeFond(QCoreApplication::instance());
    return *gInstance;
}

QThreadPool *TTachesDeFond::pool(TFile pFile) const
{
    switch (pFile) {
    case TFile::Images: return FImages;
    case TFile::Transferts: return FTransferts;
    case TFile::Generale: break;
    }
    return FGenerale;
}

void TTachesDeFond::demandeArret()
{
    gArretGeneral = true;
    FGenerale->clear();
    FImages->clear();
    FTransferts->clear();
    Q_EMIT arretLance();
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
    const bool vTransferts = FTransferts->waitForDone(static_cast<int>(std::max<qint64>(0, vEcheance.remainingTime())));
    return vGenerale && vImages && vTransferts;
}

bool TTachesDeFond::attends(TFile pFile, int pDelaiMs)
{
    return pool(pFile)->waitForDone(pDelaiMs);
}

bool TTachesDeFond::demarreSiLibre(TFile pFile, std::function<void()> pTravail)
{
    TTachesDeFond *vInstance = gInstance;
    if (!vInstance || gArretGeneral)
        return false;
    if (pFile == TFile::Transferts)
        return vInstance->pool(pFile)->tryStart(std::move(pTravail));
    return vInstance->pool(pFile)->tryStart([vTravail = std::move(pTravail)] {
        cedeALaFenetre();
        vTravail();
    });
}

TTachesDeFond::TCanal TTachesDeFond::canal() const
{
    return [vBoite = FBoite](std::function<void()> pAppel) { vBoite->livre(std::move(pAppel)); };
}

void TTachesDeFond::demarre(TFile pFile, std::function<std::function<void()>()> pTravail)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (gArretGeneral)
        return;
    pool(pFile)->start([vBoite = FBoite, vTravail = std::move(pTravail), vCede = pFile != TFile::Transferts] {
        if (vCede)
            cedeALaFenetre();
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
