#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// One running hub per user session: a lock file in the user's runtime folder stands for the
// named mutex. It is held until the process ends; the lock of a crashed run is taken over.
class TInstanceUnique
{
public:
    explicit TInstanceUnique(const QString &pNom);

    // True when this process now holds the lock; false when another live process holds it.
    bool acquiert();

    QString cheminVerrou() const { return FChemin; }
    // The local socket, beside the lock, where the running hub hears the later starts.
    QString cheminAppel() const { return FCheminAppel; }
    // A later start asks the running hub to come to the front. Never waits long, never says
    // anything: the running hub may be gone or busy, and this process ends either way.
    bool demandeLePremierPlan() const;

private:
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

Q_SIGNALS:
    void premierPlanDemande();

private:
    void nouvelAppel();

    QString FChemin;
    QLocalServer *FServeur;
};
