#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QThreadPool;

// The one way off the window's thread. Work runs on a pool the hub owns; its result comes back
// as a call on the window's thread, dropped when the context object is gone or the work was
// cancelled. Quitting cancels everything and waits a bounded time, so a silent server never
// holds the hub alive.

// Tells a worker to stop early. Copies share one flag.
class TArret
{
public:
    TArret() : FDrapeau(std::make_shared<std::atomic_bool>(false)) {}
    void demande() const { *FDrapeau = true; }
    // True once this work, or everything (the hub is ending), was asked to stop.
    bool estDemande() const;

private:
    std::shared_ptr<std::atomic_bool> FDrapeau;
};

// True on the window's thread (the application object's).
bool surLeFilDeFenetre();

// True when the work running on this thread was asked to stop (false outside pool work).
// Blocking helpers (http::get) read it, so cancelling a task also cuts its transfers short.
bool arretDemande();

class TTachesDeFond : public QObject
{
    Q_OBJECT

public:
    // The queues of the pool: the feeds are never held up behind a page of pictures, and a download,
    // which holds its worker for minutes, never holds up either.
    enum class TFile { Generale, Images, Transferts };

    // Created once by the program (tests may create their own); the first one created is the
    // instance every helper uses. Without one, a default is made on first use, owned by the
    // application object.
    explicit TTachesDeFond(QObject *pParent = nullptr);
    // Cancels what runs and waits at most DELAI_ARRET_MS for it.
    ~TTachesDeFond() override;

    static TTachesDeFond &instance();

    // How long quitting waits for workers before leaving them behind.
    static constexpr int DELAI_ARRET_MS = 1500;

    // Asks every worker to stop, without waiting; new work is refused from now on.
    void demandeArret();
    // demandeArret(), then waits at most pDelaiMs; true when every worker has ended.
    bool arrete(int pDelaiMs = DELAI_ARRET_MS);
    bool arretEnCours() const;

    // Runs pTravail on a worker, then hands the call it returns to the window's thread. Internal:
    // use lanceEnFond.
    void demarre(TFile pFile, std::function<std::function<void()>()> pTravail);

    // Any thread: runs pTravail on a worker of pFile now, or returns false (no worker free, the hub
    // ending, no pool). For helpers of running work that can also do their part themselves.
    static bool demarreSiLibre(TFile pFile, std::function<void()> pTravail);

    // Hands calls from any thread to the window's thread; a call arriving after this object is gone
    // is dropped. Copies may outlive the pool.
    using TCanal = std::function<void(std::function<void()>)>;
    TCanal canal() const;

    // Waits at most pDelaiMs for the work of pFile to end, without stopping it; true when it has.
    bool attends(TFile pFile, int pDelaiMs);

Q_SIGNALS:
    // demandeArret() was called: work that owns its own stop flag sets it now.
    void arretLance();

private:
    struct TBoite;
    QThreadPool *pool(TFile pFile) const;

    QThreadPool *FGenerale;
    QThreadPool *FImages;
    QThreadPool *FTransferts;
    // Where workers post their results; it outlives this object when a worker is left behind.
    std::shared_ptr<TBoite> FBoite;
};

namespace tachesdefond {
// The stop flag of the work running on this thread. Internal.
void definitArretCourant(const TArret *pArret);
} // namespace tachesdefond

// Runs pTravail() on a worker, then pSuite(result) on the window's thread, unless pContexte has
// been destroyed or the work cancelled in between. pTravail must only use what it was given
// (copies): records crossing threads are never shared. Returns the work's stop flag.
template <typename TTravail, typename TSuite>
TArret lanceEnFond(QObject *pContexte, TTravail pTravail, TSuite pSuite,
                   TTachesDeFond::TFile pFile = TTachesDeFond::TFile::Generale)
{
    using TResultat = std::invoke_result_t<TTravail>;
    TArret vArret;
    // Read only on the window's thread; the worker just carries it along.
    auto vGarde = std::make_shared<QPointer<QObject>>(pContexte);
    auto vSuite = std::make_shared<TSuite>(std::move(pSuite));
    auto vTravail = std::make_shared<TTravail>(std::move(pTravail));
    TTachesDeFond::instance().demarre(pFile, [vArret, vGarde, vSuite, vTravail]() -> std::function<void()> {
        tachesdefond::definitArretCourant(&vArret);
        if constexpr (std::is_void_v<TResultat>) {
            if (!vArret.estDemande())
                (*vTravail)();
            tachesdefond::definitArretCourant(nullptr);
            return [vArret, vGarde, vSuite] {
                if (*vGarde && !vArret.estDemande())
                    (*vSuite)();
            };
        } else {
            auto vResultat = std::make_shared<std::optional<TResultat>>();
            if (!vArret.estDemande())
                vResultat->emplace((*vTravail)());
            tachesdefond::definitArretCourant(nullptr);
            return [vArret, vGarde, vSuite, vResultat] {
                if (*vGarde && vResultat->has_value() && !vArret.estDemande())
                    (*vSuite)(std::move(**vResultat));
            };
        }
    });
    return vArret;
}
