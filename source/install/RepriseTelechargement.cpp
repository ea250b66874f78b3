/*
 * Keeps what an interrupted download needs to resume: beside the destination, a partial file
 * "<destination>.<key>.partiel" and a side file "<destination>.<key>.reprise" that holds the
 * address, the server's validator and the total size as compact JSON. The key is the first 16 hex
 * digits of the SHA-256 of the address without its fragment, so both names follow from the
 * destination and the address alone. lit and ecrit read and write the side file, and supprime
 * drops one pair. The cleanup functions group the folder's files by key (repertorie), keep a pair
 * only when its side file is sound and names that same key, and remove the rest along with
 * QSaveFile's leftover copies.
 */
#include "RepriseTelechargement.h"

#include "EcritureAtomique.h"
#include "EmpreinteSha256.h"
#include "TransfertFichier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>
#include <QSet>

#include <map>

Q_DECLARE_LOGGING_CATEGORY(lcInstall)

namespace {

// Sixteen hex digits of the digest, lowercase as toHex gives them, which is the form estUneCle
// checks.
constexpr qsizetype LONGUEUR_CLE = 16;
constexpr qsizetype LONGUEUR_MAX_VALIDATEUR = 512;
// The two endings that follow the key. A QSaveFile leftover is the state ending, then '.', then
// six ASCII letters or digits: 15 characters after the key.
const QLatin1String SUFFIXE_PARTIEL(".partiel");
const QLatin1String SUFFIXE_ETAT(".reprise");

// The address as the key and the side file know it: its fragment never reaches the server.
QByteArray adresseNormale(const QUrl &pUrl)
{
    return pUrl.adjusted(QUrl::RemoveFragment).toEncoded();
}

QString cle(const QUrl &pUrl)
{
    return QString::fromLatin1(TEmpreinteSha256::calcule(adresseNormale(pUrl)).toHex().left(LONGUEUR_CLE));
}

bool estUneCle(QStringView pTexte)
{
    if (pTexte.size() != LONGUEUR_CLE)
        return false;
    for (const QChar vCaractere : pTexte) {
        const char16_t vCode = vCaractere.unicode();
        if (!((vCode >= u'0' && vCode <= u'9') || (vCode >= u'a' && vCode <= u'f')))
            return false;
    }
    return true;
}

// The random part QSaveFile adds to the side file's name while it writes it.
bool estUnSuffixeAleatoire(QStringView pTexte)
{
    // Six letters or digits, ASCII only, since isLetterOrNumber alone would also accept letters of
    // other scripts.
    if (pTexte.size() != 6)
        return false;
    for (const QChar vCaractere : pTexte) {
        if (!vCaractere.isLetterOrNumber() || vCaractere.unicode() > 0x7f)
            return false;
    }
    return true;
}

// Something is at pChemin, be it a link that leads nowhere.
bool occupe(const QString &pChemin)
{
    const QFileInfo vInfo(pChemin);
    // exists() is false for a link whose target is gone, but isSymLink() still sees it, so
    // supprime removes such a link too.
    return vInfo.exists() || vInfo.isSymLink();
}

// The side file's content, whatever address it names; nothing when it is not sound.
std::optional<TRepriseTelechargement> litEtat(const QString &pChemin)
{
    QFile vFichier(pChemin);
    const QFileInfo vInfo(pChemin);
    // A link is none of ours, wherever it leads.
    if (!vInfo.isFile() || vInfo.isSymLink() || vFichier.size() > TRepriseTelechargement::TAILLE_MAX_ETAT ||
        !vFichier.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The read is capped at the same limit as the size check, in case the file grows between the
    // check and the read.
    QJsonParseError vErreur;
    const QJsonDocument vDocument =
        QJsonDocument::fromJson(vFichier.read(TRepriseTelechargement::TAILLE_MAX_ETAT), &vErreur);
    if (vErreur.error != QJsonParseError::NoError || !vDocument.isObject())
        return std::nullopt;
    const QJsonObject vObjet = vDocument.object();
    const QJsonValue vAdresse = vObjet.value(QLatin1String("adresse"));
    const QJsonValue vValidateur = vObjet.value(QLatin1String("validateur"));
    const QJsonValue vTaille = vObjet.value(QLatin1String("taille"));
    if (!vAdresse.isString() || !vValidateur.isString() || !vTaille.isDouble())
        return std::nullopt;
    TRepriseTelechargement vEtat;
    vEtat.url = QUrl::fromEncoded(vAdresse.toString().toLatin1(), QUrl::StrictMode);
    vEtat.validateur = vValidateur.toString().toLatin1();
    // toInteger(-1) gives -1 for a number with a fraction or one out of range, and the size check
    // below rejects -1.
    vEtat.tailleTotale = vTaille.toInteger(-1);
    // Comparing the validator with its Latin-1 round trip rejects any character toLatin1 could not
    // carry. StrictMode above leaves an address with bad encodings invalid.
    const bool vSain = vEtat.url.isValid() && !vEtat.url.isRelative() &&
                       vValidateur.toString() == QString::fromLatin1(vEtat.validateur) &&
                       TRepriseTelechargement::validateurUtilisable(vEtat.validateur) && vEtat.tailleTotale > 0 &&
                       vEtat.tailleTotale <= TTransfertFichier::TAILLE_MAX;
    if (!vSain)
        return std::nullopt;
    return vEtat;
}

// The files of the interrupted downloads into pNomCible, by key.
struct TFichiersReprise {
    bool partiel = false;
    bool etat = false;
    QStringList copies; // QSaveFile's leftovers of the side file
};

// Groups the folder's "<name>.<key>..." files by key. Names whose key is not 16 lowercase hex
// digits, or whose ending is none of the three forms, are ignored, and links are not listed at
// all.
std::map<QString, TFichiersReprise> repertorie(const QDir &pDossier, const QString &pNomCible)
{
    std::map<QString, TFichiersReprise> vReprises;
    const QString vDebut = pNomCible + QLatin1Char('.');
    const QStringList vNoms =
        pDossier.entryList({vDebut + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &vNom : vNoms) {
        const QStringView vReste = QStringView(vNom).mid(vDebut.size());
        const QStringView vCle = vReste.left(LONGUEUR_CLE);
        if (!estUneCle(vCle))
            continue;
        const QStringView vSuite = vReste.mid(LONGUEUR_CLE);
        if (vSuite == SUFFIXE_PARTIEL)
            vReprises[vCle.toString()].partiel = true;
        else if (vSuite == SUFFIXE_ETAT)
            vReprises[vCle.toString()].etat = true;
        else if (vSuite.size() == SUFFIXE_ETAT.size() + 7 && vSuite.startsWith(SUFFIXE_ETAT) &&
                 vSuite.at(SUFFIXE_ETAT.size()) == QLatin1Char('.') &&
                 estUnSuffixeAleatoire(vSuite.mid(SUFFIXE_ETAT.size() + 1)))
            vReprises[vCle.toString()].copies.append(vNom);
    }
    return vReprises;
}

void retire(const QDir &pDossier, const QString &pNom, QStringList &pSupprimes)
{
    // A file already gone is skipped. pSupprimes lists only the names actually removed, and a
    // failure is logged while the walk goes on.
    if (!QFileInfo::exists(pDossier.filePath(pNom)))
        return;
    if (QFile::remove(pDossier.filePath(pNom)))
        pSupprimes.append(pNom);
    else
        qCWarning(lcInstall) << "interrupted download cannot be removed:" << pDossier.filePath(pNom);
}

void retirePaire(const QDir &pDossier, const QString &pNomCible, const QString &pCle, QStringList &pSupprimes)
{
    const QString vBase = pNomCible + QLatin1Char('.') + pCle;
    retire(pDossier, vBase + SUFFIXE_PARTIEL, pSupprimes);
    retire(pDossier, vBase + SUFFIXE_ETAT, pSupprimes);
}

} // namespace

bool TRepriseTelechargement::validateurUtilisable(const QByteArray &pValidateur)
{
    // "W/" marks a weak entity tag, which cannot vouch that byte ranges come from the same
    // content.
    if (pValidateur.isEmpty() || pValidateur.size() > LONGUEUR_MAX_VALIDATEUR || pValidateur.startsWith("W/"))
        return false;
    for (const char vCaractere : pValidateur) {
        // Visible ASCII and spaces only: the validator goes back into a request header line.
        if (vCaractere < 0x20 || vCaractere > 0x7e)
            return false;
    }
    // Example: "\"abc\"" passes, while "\"a b\"" fails on its space and "\"a\"b\"" fails on its
    // third quote.
    if (estUnEtag(pValidateur))
        return pValidateur.size() >= 2 && pValidateur.endsWith('"') && pValidateur.count('"') == 2 &&
               !pValidateur.contains(' ');
    // A date ("Sun, 06 Nov 1994 08:49:37 GMT"): at least it must not look like an entity tag.
    return !pValidateur.contains('"') && pValidateur.trimmed() == pValidateur;
}

bool TRepriseTelechargement::dateDeModificationForte(const QByteArray &pDerniereModification,
                                                     const QByteArray &pDateDeLaReponse)
{
    // The one form servers send today ("Fri, 06 Nov 2026 08:49:37 GMT"), its day name aside; the
    // obsolete ones are not worth the risk of a mixed file.
    const auto vDate = [](const QByteArray &pTexte) {
        // Example: in "Fri, 06 Nov 2026 08:49:37 GMT" the comma is at index 3, and mid(5) leaves
        // "06 Nov 2026 08:49:37 GMT" for the format. The C locale reads English month names
        // whatever the user's locale.
        const qsizetype vVirgule = pTexte.indexOf(", ");
        if (vVirgule != 3)
            return QDateTime();
        QDateTime vMoment = QLocale::c().toDateTime(QString::fromLatin1(pTexte.mid(5).trimmed()),
                                                    QStringLiteral("dd MMM yyyy hh:mm:ss 'GMT'"));
        // The parsed wall time is declared UTC, as its trailing GMT says.
        vMoment.setTimeSpec(Qt::UTC);
        return vMoment;
    };
    const QDateTime vModification = vDate(pDerniereModification);
    const QDateTime vReponse = vDate(pDateDeLaReponse);
    // The date is strong only when the modification is at least one second before the response.
    // For example, 08:49:37 against 08:49:38 gives secsTo 1 and passes, while the same second
    // gives 0, since the file could change again within that second under the same date.
    return vModification.isValid() && vReponse.isValid() && vModification.secsTo(vReponse) >= 1;
}

QString TRepriseTelechargement::cheminPartiel(const QString &pDestination, const QUrl &pUrl)
{
    return pDestination + QLatin1Char('.') + cle(pUrl) + SUFFIXE_PARTIEL;
}

QString TRepriseTelechargement::cheminEtat(const QString &pDestination, const QUrl &pUrl)
{
    return pDestination + QLatin1Char('.') + cle(pUrl) + SUFFIXE_ETAT;
}

std::optional<TRepriseTelechargement> TRepriseTelechargement::lit(const QString &pChemin, const QUrl &pUrl)
{
    std::optional<TRepriseTelechargement> vEtat = litEtat(pChemin);
    // Addresses compare without fragments, so a side file written for "…#a" still serves "…#b". A
    // side file for another address that happens to share the key is refused.
    if (vEtat && adresseNormale(vEtat->url) != adresseNormale(pUrl))
        return std::nullopt;
    return vEtat;
}

bool TRepriseTelechargement::ecrit(const QString &pChemin) const
{
    QJsonObject vObjet;
    // Stores the address without its fragment, the same form that lit compares and the key is
    // computed from.
    vObjet.insert(QLatin1String("adresse"), QString::fromLatin1(adresseNormale(url)));
    vObjet.insert(QLatin1String("validateur"), QString::fromLatin1(validateur));
    vObjet.insert(QLatin1String("taille"), tailleTotale);
    // QSaveFile writes where a link at the name leads: the link goes first.
    if (QFileInfo(pChemin).isSymLink() && !QFile::remove(pChemin)) {
        qCWarning(lcInstall) << "resume data cannot be written: a link is in the way:" << pChemin;
        return false;
    }
    if (const std::optional<QString> vErreur =
            TEcritureAtomique::ecritFichier(pChemin, QJsonDocument(vObjet).toJson(QJsonDocument::Compact))) {
        qCWarning(lcInstall) << "resume data not written:" << *vErreur;
        return false;
    }
    return true;
}

bool TRepriseTelechargement::supprime(const QString &pDestination, const QUrl &pUrl)
{
    bool vToutRetire = true;
    // Both paths are tried even when the first removal fails, and the result is false if either
    // could not be removed.
    for (const QString &vChemin : {cheminPartiel(pDestination, pUrl), cheminEtat(pDestination, pUrl)}) {
        if (occupe(vChemin) && !QFile::remove(vChemin)) {
            qCWarning(lcInstall) << "interrupted download cannot be removed:" << vChemin;
            vToutRetire = false;
        }
    }
    return vToutRetire;
}

QStringList TRepriseTelechargement::nettoieAuDemarrage(const QString &pDossier, const QString &pNomCible,
                                                       const QDateTime &pMaintenant)
{
    QStringList vSupprimes;
    if (pDossier.isEmpty() || pNomCible.isEmpty())
        return vSupprimes;
    const QDir vDossier(pDossier);
    // Partial files last modified before this limit, AGE_MAX_JOURS days before pMaintenant, are
    // dropped.
    const QDateTime vLimite = pMaintenant.addDays(-AGE_MAX_JOURS);
    for (const auto &[vCle, vFichiers] : repertorie(vDossier, pNomCible)) {
        // QSaveFile's leftover copies are removed whatever state their pair is in.
        for (const QString &vCopie : vFichiers.copies)
            retire(vDossier, vCopie, vSupprimes);
        const QString vBase = pNomCible + QLatin1Char('.') + vCle;
        const QFileInfo vPartiel(vDossier.filePath(vBase + SUFFIXE_PARTIEL));
        const std::optional<TRepriseTelechargement> vEtat =
            vFichiers.etat ? litEtat(vDossier.filePath(vBase + SUFFIXE_ETAT)) : std::nullopt;
        // A pair is kept only when its side file is sound, its address hashes to this very key,
        // and the partial file is recent, non-empty and still shorter than the total. Example:
        // with a total of 1000, a partial of 1000 bytes is removed, while one of 400 bytes is kept
        // if recent.
        const bool vGarde = vFichiers.partiel && vEtat && cle(vEtat->url) == vCle && vPartiel.size() > 0 &&
                            vPartiel.size() < vEtat->tailleTotale && vPartiel.lastModified() >= vLimite;
        if (!vGarde)
            retirePaire(vDossier, pNomCible, vCle, vSupprimes);
    }
    if (!vSupprimes.isEmpty())
        qCInfo(lcInstall) << "interrupted downloads removed:" << vSupprimes;
    return vSupprimes;
}

QStringList TRepriseTelechargement::nomsDesCibles(const QString &pDossier)
{
    QStringList vNoms;
    if (pDossier.isEmpty())
        return vNoms;
    // "<name>.<key>.partiel", "<name>.<key>.reprise" and the side file's leftover copies
    // ("<name>.<key>.reprise.<six>"): the name is what comes before the key.
    const QStringList vFichiers = QDir(pDossier).entryList(
        {QLatin1Char('*') + SUFFIXE_PARTIEL, QLatin1Char('*') + SUFFIXE_ETAT + QLatin1Char('*')},
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &vFichier : vFichiers) {
        // For "app.tar.0123456789abcdef.partiel", vFin is where ".partiel" starts, vDebutCle is 16
        // before it, the character just before the key is '.', and the name is "app.tar". For a
        // leftover copy, lastIndexOf finds ".reprise" ahead of its six-character ending.
        const qsizetype vFin = vFichier.endsWith(SUFFIXE_PARTIEL) ? vFichier.size() - SUFFIXE_PARTIEL.size()
                                                                  : vFichier.lastIndexOf(SUFFIXE_ETAT);
        const qsizetype vDebutCle = vFin - LONGUEUR_CLE;
        // A vDebutCle below 2 would leave an empty name before the dot.
        if (vDebutCle < 2 || vFichier.at(vDebutCle - 1) != QLatin1Char('.') ||
            !estUneCle(QStringView(vFichier).mid(vDebutCle, LONGUEUR_CLE)))
            continue;
        const QString vNom = vFichier.left(vDebutCle - 1);
        // Each name appears once, however many of its files are present.
        if (!vNoms.contains(vNom))
            vNoms.append(vNom);
    }
    return vNoms;
}

QStringList TRepriseTelechargement::nettoieHorsCatalogue(const QString &pDossier, const QString &pNomCible,
                                                         const QStringList &pAdresses)
{
    QStringList vSupprimes;
    if (pDossier.isEmpty() || pNomCible.isEmpty())
        return vSupprimes;
    QSet<QString> vCles;
    for (const QString &vAdresse : pAdresses) {
        // Blank addresses are skipped, and every other entry is keyed the way download names are,
        // with its fragment dropped.
        if (!vAdresse.trimmed().isEmpty())
            vCles.insert(cle(QUrl(vAdresse)));
    }
    // A catalogue without a single installer is one that did not load, not one that dropped them all.
    if (vCles.isEmpty())
        return vSupprimes;
    const QDir vDossier(pDossier);
    for (const auto &[vCle, vFichiers] : repertorie(vDossier, pNomCible)) {
        // Only what a side file ties to an address: a download starting meanwhile has its partial
        // file a moment before its side file, and is not to be taken for a leftover.
        if (vCles.contains(vCle) || !vFichiers.etat)
            continue;
        const std::optional<TRepriseTelechargement> vEtat =
            litEtat(vDossier.filePath(pNomCible + QLatin1Char('.') + vCle + SUFFIXE_ETAT));
        // A side file that is unreadable, or that names another key, is left alone here, and the
        // startup cleanup removes such pairs.
        if (vEtat && cle(vEtat->url) == vCle)
            retirePaire(vDossier, pNomCible, vCle, vSupprimes);
    }
    if (!vSupprimes.isEmpty())
        qCInfo(lcInstall) << "interrupted downloads of programs no longer offered removed:" << vSupprimes;
    return vSupprimes;
}
