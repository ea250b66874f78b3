#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// What an interrupted installer download leaves so that the next download of the same address
// continues it: the bytes received so far ("setup.exe.<key>.partiel") and, beside them, what the
// server said of the whole file ("setup.exe.<key>.reprise": its address, its validator and its
// size). The key is taken from the address, so an interrupted download of one program survives
// the download of another. The side file is written once per answer, never per byte received.
class TRepriseTelechargement
{
public:
    // An interrupted download older than this is not worth continuing.
    static constexpr qint64 AGE_MAX_JOURS = 7;
    // A side file larger than this is none of ours.
    static constexpr qint64 TAILLE_MAX_ETAT = 16 * 1024;

    QUrl url;
    // A strong ETag ("\"abc\"") or a Last-Modified date, sent back in If-Range.
    QByteArray validateur;
    // The size of the whole file.
    qint64 tailleTotale = -1;

    // True when pValidateur can be sent in If-Range: a strong ETag or a date. A weak ETag cannot
    // (the server promises only an equivalent file, not the same bytes), nor anything that would
    // break the request's header block.
    static bool validateurUtilisable(const QByteArray &pValidateur);
    static bool estUnEtag(const QByteArray &pValidateur) { return pValidateur.startsWith('"'); }
    // True when a Last-Modified date tells the very same bytes: the answer's Date is at least a
    // second later. A file written twice within one second keeps the same date, so a date that
    // close to the answer, or an answer without a Date, cannot vouch for a continuation.
    static bool dateDeModificationForte(const QByteArray &pDerniereModification, const QByteArray &pDateDeLaReponse);

    // The files of pUrl's interrupted download beside pDestination.
    static QString cheminPartiel(const QString &pDestination, const QUrl &pUrl);
    static QString cheminEtat(const QString &pDestination, const QUrl &pUrl);

    // The side file at pChemin, when it is sound and describes pUrl; nothing otherwise (absent,
    // broken, foreign or for another address).
    static std::optional<TRepriseTelechargement> lit(const QString &pChemin, const QUrl &pUrl);
    // Written aside and renamed: a crash leaves the old side file or the new one, never half of one.
    bool ecrit(const QString &pChemin) const;
    // Removes both files of pUrl's download; true when none is left.
    static bool supprime(const QString &pDestination, const QUrl &pUrl);

    // At start-up, holding the single-instance lock: removes from pDossier the interrupted
    // downloads into pNomCible that are older than AGE_MAX_JOURS at pMaintenant, whose side file
    // is missing or broken, side files without their partial file, and the side files' leftover
    // copies. Returns the names removed.
    static QStringList nettoieAuDemarrage(const QString &pDossier, const QString &pNomCible,
                                          const QDateTime &pMaintenant);
    // The names of the downloads in pDossier that left files of an interruption behind ("setup.sh"
    // for "setup.sh.<key>.partiel"), each once: every installer is saved under a name of its own.
    static QStringList nomsDesCibles(const QString &pDossier);
    // Once the catalogue is known: removes the interrupted downloads into pNomCible whose address
    // is none of pAdresses (the installers the current catalogue offers); nothing when pAdresses
    // names none. Returns the names removed.
    static QStringList nettoieHorsCatalogue(const QString &pDossier, const QString &pNomCible,
                                            const QStringList &pAdresses);
};
