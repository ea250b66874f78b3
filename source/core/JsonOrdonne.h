#pragma once

#include <QByteArray>
#include <QString>

// A compact JSON writer that keeps members in the order they are written: some files of the hub
// (the settings line, the account cache) have a fixed member order, which QJsonObject would sort.
class TJsonOrdonne
{
public:
    enum class Encodage {
        Utf8,     // non-ASCII characters written as UTF-8
        AsciiSeul // every non-ASCII character written as a \uXXXX escape
    };

    explicit TJsonOrdonne(Encodage pEncodage = Encodage::Utf8) : FEncodage(pEncodage) {}

    TJsonOrdonne &debutObjet();
    TJsonOrdonne &finObjet();
    TJsonOrdonne &debutTableau();
    TJsonOrdonne &finTableau();
    TJsonOrdonne &cle(const QString &pCle);
    TJsonOrdonne &valeur(const QString &pTexte);
    TJsonOrdonne &valeur(qint64 pNombre);
    TJsonOrdonne &valeur(bool pBooleen);

    TJsonOrdonne &membre(const QString &pCle, const QString &pTexte) { return cle(pCle).valeur(pTexte); }
    TJsonOrdonne &membre(const QString &pCle, qint64 pNombre) { return cle(pCle).valeur(pNombre); }
    TJsonOrdonne &membre(const QString &pCle, int pNombre) { return cle(pCle).valeur(qint64(pNombre)); }
    TJsonOrdonne &membre(const QString &pCle, bool pBooleen) { return cle(pCle).valeur(pBooleen); }

    const QByteArray &texte() const { return FTexte; }

    // A JSON string literal with its quotes.
    static QByteArray chaine(const QString &pTexte, Encodage pEncodage);

private:
    void separateur();

    Encodage FEncodage;
    QByteArray FTexte;
    bool FPremierMembre = true; // no comma needed before the next member or element
};
