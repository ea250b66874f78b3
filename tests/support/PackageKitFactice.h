#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <optional>

class TPackageKitFactice;

// One transaction of the fake service: records its calls, then plays the scenario the test set.
class TTransactionFactice : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit.Transaction")

public:
    TTransactionFactice(TPackageKitFactice *pService, const QString &pChemin);
    const QString &chemin() const { return FChemin; }

public Q_SLOTS:
    void SetHints(const QStringList &hints);
    void InstallFiles(qulonglong transaction_flags, const QStringList &full_paths);
    void Resolve(qulonglong filter, const QStringList &packages);
    void RemovePackages(qulonglong transaction_flags, const QStringList &package_ids, bool allow_deps, bool autoremove);
    void Cancel();

private:
    void enregistre(const QString &pMethode, const QVariantList &pArguments);
    void joue(const QString &pScenario);
    // Answers the action with the service's refusal, its Destroy before or after the reply.
    void refuse();

    TPackageKitFactice *FService;
    QString FChemin;
    bool FEnAttente = false;
};

// A PackageKit service for the tests, on the test's private session bus, on a connection of its
// own as the daemon would be: records every call (transaction, method, arguments) and answers with
// the signals of the scenarios the test sets.
class TPackageKitFactice : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit")

public:
    // A signal of a scenario: a transaction signal, or "Percentage"/"Status" sent as a property change.
    struct TEtape {
        QString signal;
        QVariantList arguments;
    };
    struct TAppel {
        QString chemin;
        QString methode;
        QVariantList arguments;
    };

    explicit TPackageKitFactice(QObject *pParent = nullptr);
    ~TPackageKitFactice() override;

    // Takes the service's name; false when there is no bus or the name is taken.
    bool demarre();
    // The daemon's process ends: its connection closes, with every name it held.
    void disparait();

    static TEtape pourcentage(uint pValeur) { return {QStringLiteral("Percentage"), {pValeur}}; }
    static TEtape statut(uint pValeur) { return {QStringLiteral("Status"), {pValeur}}; }
    static TEtape erreur(uint pCode, const QString &pDetails)
    {
        return {QStringLiteral("ErrorCode"), {pCode, pDetails}};
    }
    static TEtape paquet(uint pInfo, const QString &pId)
    {
        return {QStringLiteral("Package"), {pInfo, pId, QStringLiteral("résumé")}};
    }
    static TEtape fin(uint pSortie) { return {QStringLiteral("Finished"), {pSortie, 42u}}; }
    static TEtape destruction() { return {QStringLiteral("Destroy"), {}}; }

    // Played after InstallFiles or RemovePackages, and after Resolve. A scenario without Finished
    // leaves the transaction running: Cancel then ends it as cancelled.
    QList<TEtape> scenarioAction;
    QList<TEtape> scenarioResolution;
    // Cancel answers an error, as the daemon does when the package tool is already writing.
    bool annulationRefusee = false;
    // The action (InstallFiles, RemovePackages) answered with this D-Bus error instead of playing
    // scenarioAction. The daemon drops the transaction first (Destroy) and sends the reply after;
    // destructionAvant false sends them the other way round.
    struct TRefus {
        QString nom;
        QString message;
        bool destructionAvant = true;
    };
    std::optional<TRefus> refusAction;

    QList<TAppel> appels;
    // The methods called, in order, as "Method" (the service's) or "N:Method" (transaction N, from 1).
    QStringList methodes() const;

    void emet(const QString &pChemin, const TEtape &pEtape);
    QDBusConnection connexion() const { return FConnexion; }

public Q_SLOTS:
    QDBusObjectPath CreateTransaction();

private:
    QString FNomConnexion;
    QDBusConnection FConnexion;
    QList<TTransactionFactice *> FTransactions;
    bool FDemarre = false;

    friend class TTransactionFactice;
};
