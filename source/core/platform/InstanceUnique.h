#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

// What a later start hands the running hub with its call. A Wayland compositor raises a window only
// with the activation token it gave the start the user just made; X11 launchers give a start-up id.
struct TDemandePremierPlan {
    QByteArray jetonActivation;
    QByteArray idDemarrage;

    // The start's own, as the desktop's launcher gave them.
    static TDemandePremierPlan depuisEnvironnement();
    // The call: its first line alone is what older hubs read, so they still come to the front.
    QByteArray versMessage() const;
    // Empty when the text is not a call of the hub; unknown or malformed lines are passed over.
    static std::optional<TDemandePremierPlan> depuisMessage(const QByteArray &pMessage);
    // In the running hub, before its window is raised: the platform takes the token at the next
    // activation. Returns true when a token was given to it.
    bool confieALaPlateforme() const;
    // After the raise: a token the platform left behind must not reach the programs the hub starts.
    static bool retireLeJetonRestant();
};
Q_DECLARE_METATYPE(TDemandePremierPlan)

// One running hub per user session: a lock file in a folder only the user may enter stands for the
// named mutex. It is held until the process ends; the lock of a crashed run is taken over.
class TInstanceUnique
{
public:
    explicit TInstanceUnique(const QString &pNom);

    // True when this process now holds the lock, or when no private folder exists for it (the hub
    // then starts without the single-instance guard rather than let anybody stop it); false when
    // another live run of this user holds it.
    bool acquiert();

    // The folder of the lock and socket; empty when none could be trusted.
    QString dossier() const { return FDossier; }
    QString cheminVerrou() const { return FChemin; }
    // The local socket, beside the lock, where the running hub hears the later starts.
    QString cheminAppel() const { return FCheminAppel; }
    // A later start asks the running hub to come to the front. Never waits long, never says
    // anything: the running hub may be gone or busy, and this process ends either way. Only a hub of
    // the same user is called.
    bool demandeLePremierPlan(const TDemandePremierPlan &pDemande = {}) const;

    // Why the folder cannot keep the lock private; empty when it can.
    static QString raisonDeMefiance(const QString &pDossier);

private:
    QString FDossier;
    QString FChemin;
    QString FCheminAppel;
    std::unique_ptr<QLockFile> FVerrou;
};

// In the running hub: the later starts of the same user, each asking for the window.
class TAppelsInstance : public QObject
{
    Q_OBJECT

public:
    explicit TAppelsInstance(const QString &pChemin, QObject *pParent = nullptr);

    // Only the holder of the lock may listen: it clears the socket a crashed run left behind.
    bool ecoute();

    static inline const QByteArray MESSAGE_PREMIER_PLAN = QByteArrayLiteral("PREMIER-PLAN\n");
    // A call longer than this is not a start of the hub.
    static constexpr int TAILLE_MAX_APPEL = 4096;

Q_SIGNALS:
    void premierPlanDemande(const TDemandePremierPlan &pDemande);

private:
    void nouvelAppel();
    void finDAppel(QLocalSocket *pAppel);

    QString FChemin;
    QLocalServer *FServeur;
};
