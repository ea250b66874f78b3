/*
 * Maps the account's fixed vocabularies between message keys, display texts and canonical values,
 * and gathers small helpers for the sign-in pages and the local store. Display texts come only
 * through texteMessage, which calls the lookup installed by setTexteMessage. The canonical-value
 * lookups therefore compare against whatever catalogue is current. Countries are identified by
 * their position in the tablepays lists, and their message keys are derived from the French names.
 * The other routines wrap the platform's special folders, an atomic file copy and the build
 * version.
 */
#include "ListesReference.h"

#include "EcritureAtomique.h"
#include "JournalCompte.h"
#include "TablePays.h"

#include "PositionPays.h"
#include "Utilitaires.h"
#include "platform/Plateforme.h"

#include <QFile>
#include <QRegularExpression>

#include <array>

namespace {

// A message key paired with the value stored in the account, which stays the same whatever the
// display language.
struct TEntreeListe {
    const char16_t *cle;
    const char16_t *canonique;
};

// Order of each array is the order of the matching sign-up box, as returned by cles.
constexpr std::array<TEntreeListe, 3> CIVILITES = {{
    {u"lb_userLogin_M", u"M."},
    {u"lb_userLogin_Mme", u"Mme."},
    {u"lb_userLogin_Mle", u"Mle."},
}};

constexpr std::array<TEntreeListe, 13> METIERS = {{
    {u"lb_userLogin_Architecte", u"Architecte"},
    {u"lb_userLogin_Bureaudétudes", u"Bureau d'études"},
    {u"lb_userLogin_Collectivité", u"Collectivité"},
    {u"lb_userLogin_Constructeur", u"Constructeur"},
    {u"lb_userLogin_Distributeur", u"Distributeur"},
    {u"lb_userLogin_Economiste", u"Economiste"},
    {u"lb_userLogin_EntrepriseGénérale", u"Entreprise Générale"},
    {u"lb_userLogin_Hôpital", u"Hôpital"},
    {u"lb_userLogin_Installateur", u"Installateur"},
    {u"lb_userLogin_Maîtredœuvre", u"Maître d'oeuvre"},
    {u"lb_userLogin_Maîtredouvrage", u"Maître d'ouvrage"},
    {u"lb_userLogin_Organismedecontrôle", u"Organisme de contrôle"},
    {u"lb_userLogin_Autre", u"Autre"},
}};

// "Architecte" and "Autre" use the same keys as in METIERS, so both lists show the same text for
// them.
constexpr std::array<TEntreeListe, 14> FONCTIONS = {{
    {u"lb_userLogin_Acheteur", u"Acheteur"},
    {u"lb_userLogin_Acousticien", u"Acousticien"},
    {u"lb_userLogin_Architecte", u"Architecte"},
    {u"lb_userLogin_Chargédaffaire", u"Chargé d'affaire"},
    {u"lb_userLogin_Chargédétudes", u"Chargé d'études"},
    {u"lb_userLogin_Commercial", u"Commercial"},
    {u"lb_userLogin_Conducteurdetravaux", u"Conducteur de travaux"},
    {u"lb_userLogin_Directeur", u"Directeur"},
    {u"lb_userLogin_Ingénieur", u"Ingénieur"},
    {u"lb_userLogin_Métreur", u"Métreur"},
    {u"lb_userLogin_Technicien", u"Technicien"},
    {u"lb_userLogin_Thermicien", u"Thermicien"},
    {u"lb_userLogin_Vendeurdecomptoir", u"Vendeur de comptoir"},
    {u"lb_userLogin_Autre", u"Autre"},
}};

// Function-local static holding the installed lookup; it stays an empty std::function until
// setTexteMessage is called.
TTexteMessage &sourceMessages()
{
    static TTexteMessage vSource;
    return vSource;
}

// Each key's current text is compared exactly, case included, and the first match wins. With no
// catalogue every text is empty, so an empty pAffiche then matches the first entry.
template <std::size_t N> QString canonique(const std::array<TEntreeListe, N> &pListe, const QString &pAffiche)
{
    for (const TEntreeListe &vEntree : pListe) {
        if (texteMessage(QString::fromUtf16(vEntree.cle)) == pAffiche)
            return QString::fromUtf16(vEntree.canonique);
    }
    return {};
}

template <std::size_t N> QStringList cles(const std::array<TEntreeListe, N> &pListe)
{
    QStringList vCles;
    for (const TEntreeListe &vEntree : pListe)
        vCles.append(QString::fromUtf16(vEntree.cle));
    return vCles;
}

} // namespace

int indexDuPays(const QString &pNom)
{
    if (pNom.isEmpty())
        return -1;
    // French first, then the other languages in their fixed order: the first list holding the
    // name gives the index.
    for (const auto *vListe : {&tablepays::FRANCAIS, &tablepays::ANGLAIS, &tablepays::ALLEMAND, &tablepays::NEERLANDAIS,
                               &tablepays::ESPAGNOL, &tablepays::ITALIEN}) {
        // The result is the position inside the list where the name matched: a name found at
        // position 12 of the English list gives 12.
        for (std::size_t vIndex = 0; vIndex < vListe->size(); ++vIndex) {
            if (pNom.compare(QString::fromUtf16((*vListe)[vIndex]), Qt::CaseInsensitive) == 0)
                return int(vIndex);
        }
    }
    return -1;
}

// Passes indexDuPays as the name lookup, so the shared positionpays routine resolves names the
// same way here as in the catalogue.
int positionDuPays(const QString &pPays)
{
    return positionpays::positionDuPays(pPays, indexDuPays);
}

QString cleMessagePays(int pIndex)
{
    if (pIndex < 0 || pIndex >= int(tablepays::NOMBRE_PAYS))
        return {};
    QString vNom = QString::fromUtf16(tablepays::FRANCAIS[std::size_t(pIndex)]);
    // Spaces, hyphens, apostrophes and parentheses are dropped, so a French name "Côte d'Ivoire"
    // would give "lb_userLogin_CôtedIvoire"; accented letters stay.
    vNom.remove(QRegularExpression(QStringLiteral("[ \\-'()]")));
    return QStringLiteral("lb_userLogin_") + vNom;
}

// One text per index from 0 to NOMBRE_PAYS-1, so a list position is also the country index.
QStringList listeDesPays()
{
    QStringList vListe;
    vListe.reserve(int(tablepays::NOMBRE_PAYS));
    for (int vIndex = 0; vIndex < int(tablepays::NOMBRE_PAYS); ++vIndex)
        vListe.append(texteMessage(cleMessagePays(vIndex)));
    return vListe;
}

QString civiliteCanonique(const QString &pAffiche)
{
    return canonique(CIVILITES, pAffiche);
}

QString metierCanonique(const QString &pAffiche)
{
    return canonique(METIERS, pAffiche);
}

QString fonctionCanonique(const QString &pAffiche)
{
    return canonique(FONCTIONS, pAffiche);
}

QStringList clesMessagesCivilites()
{
    return cles(CIVILITES);
}

QStringList clesMessagesMetiers()
{
    return cles(METIERS);
}

QStringList clesMessagesFonctions()
{
    return cles(FONCTIONS);
}

// The new lookup serves every later call; passing an empty function brings back empty messages.
void setTexteMessage(TTexteMessage pSource)
{
    sourceMessages() = std::move(pSource);
}

QString texteMessage(const QString &pCle)
{
    const TTexteMessage &vSource = sourceMessages();
    // The empty std::function is tested first, so it is never called and never throws
    // bad_function_call.
    return vSource ? vSource(pCle) : QString();
}

bool estUnMailValide(const QString &pTexte)
{
    // A blank or all-whitespace text is refused before any other test.
    if (pTexte.trimmed().isEmpty())
        return false;
    // Lowering the text first means the capital forms Ä, Ö and Ü are refused as well.
    const QString vMinuscules = pTexte.toLower();
    for (const QChar vInterdit : {u' ', u'ä', u'ö', u'ü', u'ß', u'[', u']', u'(', u')', u':'}) {
        if (vMinuscules.contains(vInterdit))
            return false;
    }
    // The first "@" can be neither the first nor the last character, so "@x.fr" and "a@" both
    // fail.
    const qsizetype vArobase = pTexte.indexOf(QLatin1Char('@'));
    if (vArobase <= 0 || vArobase == pTexte.size() - 1)
        return false;
    const QString vDomaine = pTexte.mid(vArobase + 1);
    // A second "@" after the first one, or a one-character domain, fails.
    if (vDomaine.contains(QLatin1Char('@')) || vDomaine.size() < 2)
        return false;
    // Only the first dot of the domain is examined.
    const qsizetype vPoint = vDomaine.indexOf(QLatin1Char('.'));
    return vPoint > 0 && vPoint != vDomaine.size() - 1;
}

QString repertoireSpecial(int pDossier, WId pHandle)
{
    Q_UNUSED(pHandle)
    using plateforme::DossierSpecial;
    QString vChemin;
    switch (pDossier) {
    // Only these four numbers are mapped; any other number gives an empty result.
    case CSIDL_APPDATA: vChemin = plateforme::dossierSpecial(DossierSpecial::DonneesApplication); break;
    case CSIDL_COMMON_APPDATA: vChemin = plateforme::dossierSpecial(DossierSpecial::DonneesCommunes); break;
    case CSIDL_WINDOWS: vChemin = plateforme::dossierSpecial(DossierSpecial::Windows); break;
    case CSIDL_PROGRAM_FILESX86: vChemin = plateforme::dossierSpecial(DossierSpecial::ProgrammesX86); break;
    default: break;
    }
    if (vChemin.isEmpty())
        return {};
    // The trailing slash lets callers append a name directly, as sousDossier does.
    return vChemin.endsWith(QLatin1Char('/')) ? vChemin : vChemin + QLatin1Char('/');
}

bool copieFichier(const QString &pSource, const QString &pCible)
{
    QFile vSource(pSource);
    if (!vSource.exists() || !vSource.open(QIODevice::ReadOnly))
        return false;
    // Bytes go to a TEcritureAtomique, so the target never shows a partial copy.
    TEcritureAtomique vCible(pCible);
    constexpr qint64 TAILLE_BLOC = 1048576;
    // The loop also stops as soon as the target reports an error, so a failed write ends the copy.
    while (!vSource.atEnd() && !vCible.erreur()) {
        const QByteArray vBloc = vSource.read(TAILLE_BLOC);
        // An empty block with a device error is a read failure; it goes to annule instead of being
        // written.
        if (vBloc.isEmpty() && vSource.error() != QFileDevice::NoError)
            vCible.annule(QStringLiteral("%1 cannot be read: %2").arg(pSource, vSource.errorString()));
        else
            vCible.ecrit(vBloc);
    }
    // valide yields an error text when the copy did not complete; the text is only logged, and the
    // caller just sees false.
    if (const std::optional<QString> vErreur = vCible.valide()) {
        qCWarning(lcAccount) << "copy not made:" << *vErreur;
        return false;
    }
    return true;
}

// pNombreDeParties is passed straight to getVersionApplication.
QString lireVersionExe(int pNombreDeParties)
{
    return getVersionApplication(pNombreDeParties);
}
