/*
 * Builds compact JSON text into a byte buffer, appending each token in the order of the calls. The
 * single flag FPremierMembre decides whether a comma goes before the next key, value or opening
 * bracket. Callers must pair each debut call with its fin call and put a cle before every value
 * inside an object, since the writer itself checks no structure.
 */
#include "JsonOrdonne.h"

// Every key, value and opening bracket calls this first. It writes a comma unless the flag marks
// the first item of a container or the value of a key just written, then clears the flag so the
// next sibling gets one.
void TJsonOrdonne::separateur()
{
    if (!FPremierMembre)
        FTexte += ',';
    FPremierMembre = false;
}

TJsonOrdonne &TJsonOrdonne::debutObjet()
{
    separateur();
    FTexte += '{';
    FPremierMembre = true;
    return *this;
}

TJsonOrdonne &TJsonOrdonne::finObjet()
{
    // A closing bracket takes no comma before it. Clearing the flag gives the next sibling one, so
    // after {"a":1} another element of the array starts with ",{".
    FTexte += '}';
    FPremierMembre = false;
    return *this;
}

TJsonOrdonne &TJsonOrdonne::debutTableau()
{
    separateur();
    FTexte += '[';
    FPremierMembre = true;
    return *this;
}

TJsonOrdonne &TJsonOrdonne::finTableau()
{
    FTexte += ']';
    FPremierMembre = false;
    return *this;
}

TJsonOrdonne &TJsonOrdonne::cle(const QString &pCle)
{
    separateur();
    FTexte += chaine(pCle, FEncodage);
    FTexte += ':';
    // The value that follows belongs to this member: no comma before it.
    FPremierMembre = true;
    return *this;
}

TJsonOrdonne &TJsonOrdonne::valeur(const QString &pTexte)
{
    separateur();
    FTexte += chaine(pTexte, FEncodage);
    return *this;
}

TJsonOrdonne &TJsonOrdonne::valeur(qint64 pNombre)
{
    separateur();
    FTexte += QByteArray::number(pNombre);
    return *this;
}

TJsonOrdonne &TJsonOrdonne::valeur(bool pBooleen)
{
    separateur();
    FTexte += pBooleen ? "true" : "false";
    return *this;
}

QByteArray TJsonOrdonne::chaine(const QString &pTexte, Encodage pEncodage)
{
    static const char HEXA[] = "0123456789abcdef";
    const auto vEchappe = [](QByteArray &pSortie, char16_t pUnite) {
        pSortie += "\\u";
        pSortie += HEXA[(pUnite >> 12) & 0xF];
        pSortie += HEXA[(pUnite >> 8) & 0xF];
        pSortie += HEXA[(pUnite >> 4) & 0xF];
        pSortie += HEXA[pUnite & 0xF];
    };

    QByteArray vSortie;
    vSortie.reserve(pTexte.size() + 2);
    vSortie += '"';
    for (qsizetype vIndex = 0; vIndex < pTexte.size(); ++vIndex) {
        const char16_t vUnite = pTexte.at(vIndex).unicode();
        switch (vUnite) {
        case u'"': vSortie += "\\\""; break;
        case u'\\': vSortie += "\\\\"; break;
        case u'\b': vSortie += "\\b"; break;
        case u'\f': vSortie += "\\f"; break;
        case u'\n': vSortie += "\\n"; break;
        case u'\r': vSortie += "\\r"; break;
        case u'\t': vSortie += "\\t"; break;
        default:
            if (vUnite < 0x20 || (vUnite >= 0x80 && pEncodage == Encodage::AsciiSeul)) {
                vEchappe(vSortie, vUnite);
            } else if (vUnite < 0x80) {
                vSortie += char(vUnite);
            } else {
                // Surrogate pairs are kept together so that UTF-8 encodes the whole character.
                const qsizetype vLongueur = (QChar::isHighSurrogate(vUnite) && vIndex + 1 < pTexte.size() &&
                                             pTexte.at(vIndex + 1).isLowSurrogate())
                                                ? 2
                                                : 1;
                vSortie += pTexte.mid(vIndex, vLongueur).toUtf8();
                // Steps over the low surrogate just consumed; the loop's own increment moves past
                // the rest.
                vIndex += vLongueur - 1;
            }
        }
    }
    vSortie += '"';
    return vSortie;
}
