#pragma once

#include <QString>

#include <type_traits>
#include <utility>
#include <variant>

// The kind of a failure, for the words the user reads (the message is for the log). Only the
// network tells kinds apart; anything else stays Autre.
enum class TGenreEchec {
    Autre,             // nothing more precise: cancelled, too large, refused, an invalid address
    Tls,               // the secure connection failed (a certificate not trusted, most often)
    Connexion,         // no server reached: no network, unknown host, refused, cut, or the proxy
    Delai,             // the server did not answer in time
    Statut,            // the server answered with an error status (statut)
    IdentifiantsProxy, // the proxy wants credentials it did not get, or refused the ones given
};

// Why something failed: a text for the log or the user, and what callers need to pick their path.
struct TErreur {
    QString message;
    int statut = 0;      // the HTTP status when an answer arrived, 0 otherwise
    QString motDeStatut; // a status word a flow keeps (for instance "HorsConnexion"), may be empty
    TGenreEchec genre = TGenreEchec::Autre;
};

// Builds the error side of any TResultat: `return echec(tr("..."));`.
inline TErreur echec(QString pMessage, int pStatut = 0, QString pMotDeStatut = {})
{
    return TErreur{std::move(pMessage), pStatut, std::move(pMotDeStatut)};
}

// The same with the kind of the failure: `return echec(vTexte, TGenreEchec::Delai);`.
inline TErreur echec(QString pMessage, TGenreEchec pGenre, int pStatut = 0)
{
    return TErreur{std::move(pMessage), pStatut, {}, pGenre};
}

// The one shape of a result that can fail: a value, or the error that kept it from being made.
// On the model of std::expected: test it, then read valeur() or erreur(), never both.
template <typename T> class [[nodiscard]] TResultat
{
public:
    TResultat(const T &pValeur) : FEtat(std::in_place_index<0>, pValeur) {}
    TResultat(T &&pValeur) : FEtat(std::in_place_index<0>, std::move(pValeur)) {}
    TResultat(TErreur pErreur) : FEtat(std::in_place_index<1>, std::move(pErreur)) {}

    bool ok() const { return FEtat.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &valeur() const & { return std::get<0>(FEtat); }
    T &valeur() & { return std::get<0>(FEtat); }
    T &&valeur() && { return std::get<0>(std::move(FEtat)); }
    const T *operator->() const { return &valeur(); }
    T *operator->() { return &valeur(); }
    // The value, or pDefaut on failure.
    T valeurOu(T pDefaut) const & { return ok() ? valeur() : std::move(pDefaut); }
    T valeurOu(T pDefaut) && { return ok() ? std::move(*this).valeur() : std::move(pDefaut); }

    // Valid only on failure.
    const TErreur &erreur() const & { return std::get<1>(FEtat); }
    // The error text, empty on success: handy for logs and message boxes.
    QString message() const { return ok() ? QString() : erreur().message; }

private:
    std::variant<T, TErreur> FEtat;
};

// For work that yields nothing but can fail.
template <> class [[nodiscard]] TResultat<void>
{
public:
    TResultat() = default;
    TResultat(TErreur pErreur) : FErreur(std::move(pErreur)), FEchoue(true) {}

    bool ok() const { return !FEchoue; }
    explicit operator bool() const { return ok(); }
    const TErreur &erreur() const { return FErreur; }
    QString message() const { return FErreur.message; }

private:
    TErreur FErreur;
    bool FEchoue = false;
};

using TReussite = TResultat<void>;
