#include "Proxy.h"

#include "JournalCore.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QNetworkProxyFactory>

namespace {

// How often the user is asked for a proxy's credentials in one run: once, and once more when the
// ones given are refused.
constexpr int DEMANDES_MAX = 2;

struct TIdentifiants {
    QString utilisateur;
    QString motDePasse;
};

// The credentials of this run and the questions already asked, shared by every worker.
struct TMemoire {
    QMutex verrou;
    QHash<QString, TIdentifiants> identifiants;
    QHash<QString, int> demandes;
};

TMemoire &memoire()
{
    static TMemoire MEMOIRE;
    return MEMOIRE;
}

QString cle(const QString &pHote, quint16 pPort)
{
    return pHote.toLower() + QLatin1Char(':') + QString::number(pPort);
}

// pSignal emitted on the application's thread, whichever thread tells.
template <typename TSignal> void emetSurLeFilPrincipal(TSignal pSignal, const QString &pHote, quint16 pPort)
{
    QMetaObject::invokeMethod(
        TDemandesIdentifiants::instance(),
        [pSignal, pHote, pPort] { Q_EMIT std::invoke(pSignal, TDemandesIdentifiants::instance(), pHote, pPort); },
        Qt::QueuedConnection);
}

} // namespace

namespace proxy {

QString messageAuthentification()
{
    return QStringLiteral("proxy authentication required");
}

void utiliseLaConfigurationDuSysteme()
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

QNetworkProxy pour(const QUrl &pUrl)
{
    // The system's answer is a list to try in order; its first entry is what the toolkit's own
    // client uses, so the hub's other clients take the same.
    const QList<QNetworkProxy> vProxys = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(pUrl));
    const QNetworkProxy vProxy = vProxys.value(0, QNetworkProxy(QNetworkProxy::NoProxy));
    if (vProxy.type() == QNetworkProxy::HttpProxy && !vProxy.hostName().isEmpty()) {
        QNetworkProxy vAvecIdentifiants = vProxy;
        if (vProxy.user().isEmpty()) {
            TMemoire &vMemoire = memoire();
            const QMutexLocker vVerrou(&vMemoire.verrou);
            const auto vTrouves = vMemoire.identifiants.constFind(cle(vProxy.hostName(), vProxy.port()));
            if (vTrouves != vMemoire.identifiants.cend()) {
                vAvecIdentifiants.setUser(vTrouves->utilisateur);
                vAvecIdentifiants.setPassword(vTrouves->motDePasse);
            }
        }
        return vAvecIdentifiants;
    }
    if (vProxy.type() != QNetworkProxy::NoProxy && vProxy.type() != QNetworkProxy::DefaultProxy)
        qCWarning(lcCore) << "proxy of type" << vProxy.type() << "not supported; connecting directly to" << pUrl.host();
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

void retiensIdentifiants(const QString &pHote, quint16 pPort, const QString &pUtilisateur, const QString &pMotDePasse)
{
    {
        TMemoire &vMemoire = memoire();
        const QMutexLocker vVerrou(&vMemoire.verrou);
        vMemoire.identifiants.insert(cle(pHote, pPort), {pUtilisateur, pMotDePasse});
    }
    emetSurLeFilPrincipal(&TDemandesIdentifiants::identifiantsDonnes, pHote, pPort);
}

void abandonneLaDemande(const QString &pHote, quint16 pPort)
{
    {
        // Asked as often as allowed: the requests refused meanwhile ask no more.
        TMemoire &vMemoire = memoire();
        const QMutexLocker vVerrou(&vMemoire.verrou);
        vMemoire.demandes.insert(cle(pHote, pPort), DEMANDES_MAX);
    }
    emetSurLeFilPrincipal(&TDemandesIdentifiants::demandeAbandonnee, pHote, pPort);
}

void permetUneNouvelleDemande()
{
    TMemoire &vMemoire = memoire();
    const QMutexLocker vVerrou(&vMemoire.verrou);
    vMemoire.demandes.clear();
}

void reessaieApresIdentifiants(QObject *pContexte, std::function<void()> pReessai)
{
    // One waiter per failed request, gone at the first answer: a later question starts afresh.
    auto *vAttente = new QObject(pContexte);
    const auto vFin = [vAttente] {
        QObject::disconnect(TDemandesIdentifiants::instance(), nullptr, vAttente, nullptr);
        vAttente->deleteLater();
    };
    QObject::connect(TDemandesIdentifiants::instance(), &TDemandesIdentifiants::identifiantsDonnes, vAttente,
                     [vFin, pReessai = std::move(pReessai)] {
                         // Kept aside: the disconnection frees this slot.
                         const std::function<void()> vReessai = pReessai;
                         vFin();
                         vReessai();
                     });
    QObject::connect(TDemandesIdentifiants::instance(), &TDemandesIdentifiants::demandeAbandonnee, vAttente, vFin);
}

void signaleAuthentificationRefusee(const QNetworkProxy &pProxy)
{
    if (pProxy.type() != QNetworkProxy::HttpProxy)
        return;
    const QString vCle = cle(pProxy.hostName(), pProxy.port());
    {
        TMemoire &vMemoire = memoire();
        const QMutexLocker vVerrou(&vMemoire.verrou);
        int &vDemandes = vMemoire.demandes[vCle];
        const auto vDonnes = vMemoire.identifiants.constFind(vCle);
        const bool vAvecCeuxDonnes = vDonnes != vMemoire.identifiants.cend() && vDonnes->utilisateur == pProxy.user() &&
                                     vDonnes->motDePasse == pProxy.password();
        // Several requests refused together make one question; the second is only for refused
        // credentials that the user gave.
        if (vDemandes >= DEMANDES_MAX || (vDemandes == 1 && !vAvecCeuxDonnes))
            return;
        ++vDemandes;
    }
    const bool vRefuses = !pProxy.user().isEmpty();
    QMetaObject::invokeMethod(
        TDemandesIdentifiants::instance(),
        [vHote = pProxy.hostName(), vPort = pProxy.port(), vRefuses] {
            Q_EMIT TDemandesIdentifiants::instance()->identifiantsDemandes(vHote, vPort, vRefuses);
        },
        Qt::QueuedConnection);
}

QByteArray autorisation(const QNetworkProxy &pProxy)
{
    if (pProxy.user().isEmpty())
        return {};
    return "Basic " + (pProxy.user() + QLatin1Char(':') + pProxy.password()).toUtf8().toBase64();
}

} // namespace proxy

TDemandesIdentifiants *TDemandesIdentifiants::instance()
{
    // Lives on the application's thread, whichever worker asks first.
    static TDemandesIdentifiants *INSTANCE = [] {
        auto *vInstance = new TDemandesIdentifiants;
        if (QCoreApplication *vApplication = QCoreApplication::instance())
            vInstance->moveToThread(vApplication->thread());
        return vInstance;
    }();
    return INSTANCE;
}
