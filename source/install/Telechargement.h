#pragma once

#include "TransfertFichier.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

// An installer download as the window sees it: the transfer itself runs on a worker of the hub's
// pool (its transfers' queue), so neither the network nor a slow disk ever holds up the window;
// its events arrive here, on the window's thread, and are dropped once this object is gone.
class TTelechargement : public QObject
{
    Q_OBJECT

public:
    // A transfer that stalls this long is given up.
    static constexpr int DELAI_MS = 30000;

    explicit TTelechargement(QObject *pParent = nullptr);
    // Destroyed mid-transfer (the hub ends): the transfer is told to stop, without waiting for it; its
    // partial file stays for the next download of the address when that can continue it, and goes
    // otherwise. The hub's end waits a bounded time for the worker.
    ~TTelechargement() override;

    // The Accept header of installer downloads.
    static QByteArray enteteAccept();
    // Whole mebibytes in a byte count, truncated; 0 for an unknown or negative size.
    static qint64 megaOctets(qint64 pOctets);

    // Starts fetching pUrl into pDestination, replacing the file there; pSha256 (hexadecimal, any
    // letter case) is checked when not empty. Every start ends with exactly one termine(), also
    // when it cannot even begin. Ignored while a transfer runs.
    void demarre(const QUrl &pUrl, const QString &pDestination, const QString &pSha256 = {});
    // Asks the running transfer to stop; termine(Annule) follows, and no file is left, not even the
    // part of an interrupted download it was continuing.
    void annule();

    // True from demarre() until termine() has been delivered.
    bool enCours() const { return FEnCours; }
    qint64 tailleTotale() const { return FTailleTotale; }   // announced size, -1 when unknown
    qint64 tailleEnCours() const { return FTailleEnCours; } // the part already on the disk included
    QString destination() const { return FDestination; }
    // Why the last transfer failed; empty after a success or a cancel.
    QString erreur() const { return FErreur; }
    // The last transfer failed for want of room in the destination's folder.
    bool disquePlein() const { return FDisquePlein; }
    void setDelaiMs(int pDelaiMs) { FDelaiMs = pDelaiMs; }
    // A build that signs its release list trusts only the digests that list brings: an installer
    // without one is then not fetched at all (termine(Echoue) at once).
    void setEmpreinteExigee(bool pExigee) { FEmpreinteExigee = pExigee; }
    // Opens the connections of the next transfers instead of the network (tests).
    void definitConnexions(TTransfertFichier::TFabriqueConnexion pFabrique) { FFabrique = std::move(pFabrique); }

Q_SIGNALS:
    // The server accepted the request; pTailleTotale is -1 when it announced no size. A download
    // that continues an interrupted one starts with pDejaRecus bytes.
    void debut(qint64 pTailleTotale, qint64 pDejaRecus);
    void progression(qint64 pRecus, qint64 pTotal);
    void termine(TIssueTelechargement pIssue);

private:
    void surDebut(qint64 pTailleTotale, qint64 pDejaRecus);
    void surProgression(qint64 pRecus, qint64 pTotal);
    void surFin(TIssueTelechargement pIssue, qint64 pRecus, const QString &pErreur, bool pDisquePlein = false);

    void arreteLeTransfert();

    // The running transfer, shared with its worker: only its stop is touched from here.
    std::shared_ptr<TTransfertFichier> FTransfert;
    TTransfertFichier::TFabriqueConnexion FFabrique;
    QString FDestination;
    QString FErreur;
    qint64 FTailleTotale = -1;
    qint64 FTailleEnCours = 0;
    int FDelaiMs = DELAI_MS;
    bool FEnCours = false;
    bool FAnnuleDemande = false;
    bool FDisquePlein = false;
    bool FEmpreinteExigee = false;
};
