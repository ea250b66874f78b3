#pragma once

#include "ClientLogiciel.h"

#include <QSqlDatabase>
#include <QVariant>
#include <QString>

#include <memory>
#include <optional>

// The demo cloud service's accounts in an SQLite file: the account fields, a password hash (never
// the password), a blocked flag, and the texts the service hands out (session texts, reset and
// account-page tokens), stored hashed as well: a copy of the file opens no account.
class TBaseComptes
{
public:
    TBaseComptes() = default;
    ~TBaseComptes();
    TBaseComptes(const TBaseComptes &) = delete;
    TBaseComptes &operator=(const TBaseComptes &) = delete;

    // Opens (and creates when new) the database file; false with erreur() set on failure.
    bool ouvre(const QString &pFichier);
    const QString &erreur() const { return FErreur; }

    struct TCompte {
        TClient client;
        bool aUnMotDePasse = false;
        bool bloque = false;
    };
    std::optional<TCompte> compte(const QString &pMail) const;
    // Adds an account; false when the e-mail is already taken. An empty password leaves the
    // account without one (the user then asks for a reset).
    bool ajouteCompte(const TClient &pClient, const QString &pMotDePasse);
    // Changes every field but the e-mail; false when the account does not exist.
    bool modifieCompte(const TClient &pClient);
    bool verifieMotDePasse(const QString &pMail, const QString &pMotDePasse) const;
    // Sets (or replaces) the account's password, stored hashed; false when there is no account.
    bool definitMotDePasse(const QString &pMail, const QString &pMotDePasse);
    bool bloque(const QString &pMail, bool pBloque);

    // A new session text for the account; the e-mail a session text belongs to, or empty.
    QString nouvelleSession(const QString &pMail);
    QString mailDeLaSession(const QString &pSession) const;

    // A token for a password reset or for the account page; the e-mail of a valid page token.
    QString nouveauJeton(const QString &pGenre, const QString &pMail, int pValiditeSecondes);
    QString mailDuJeton(const QString &pGenre, const QString &pJeton) const;
    // A used token no longer opens anything.
    void retireJeton(const QString &pGenre, const QString &pJeton);

    void enregistreMiseAJour(const QString &pMail, const QString &pLogiciel, const QString &pVersion);

    static QString hacheMotDePasse(const QString &pMotDePasse);
    static bool motDePasseCorrespond(const QString &pMotDePasse, const QString &pHache);

private:
    bool hacheLesJetonsEnClair();
    bool execute(const QString &pRequete, const QVariantList &pValeurs = {}) const;

    QString FConnexion;
    QString FErreur;
};
