#include "Utilitaires.h"

#include "PaquetsDesLogiciels.h"
#include "VersionZelvo.h"
#include "platform/Plateforme.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QLocale>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

namespace {

constexpr std::array<const char *, 14> CODES_LANGUE = {"FR", "EN", "DE", "NL", "ES", "IT", "CA",
                                                       "BE", "RU", "DK", "NO", "SE", "FI", "PL"};

// A dotted version as one number: each part padded on the left to four digits, concatenated.
quint64 versionEnNombre(const QString &pVersion)
{
    QStringList vParties;
    decoupeChaine(QLatin1Char('.'), pVersion, vParties);
    QString vChiffres;
    for (const QString &vPartie : std::as_const(vParties))
        vChiffres += vPartie.size() >= 4 ? vPartie : QString(4 - vPartie.size(), QLatin1Char('0')) + vPartie;

    // A NUL (from a CR or LF in the text) ends the number; anything else that is not a digit,
    // or a number beyond 64 bits, makes the whole version count as 0.
    const qsizetype vFin = vChiffres.indexOf(QChar(0));
    if (vFin >= 0)
        vChiffres.truncate(vFin);
    if (vChiffres.isEmpty())
        return 0;
    quint64 vNombre = 0;
    for (const QChar vCaractere : std::as_const(vChiffres)) {
        if (vCaractere < QLatin1Char('0') || vCaractere > QLatin1Char('9'))
            return 0;
        const quint64 vChiffre = vCaractere.unicode() - '0';
        if (vNombre > (std::numeric_limits<quint64>::max() - vChiffre) / 10)
            return 0;
        vNombre = vNombre * 10 + vChiffre;
    }
    return vNombre;
}

// True when pChemin lies strictly inside pDossier once both are cleaned of "." and "..".
bool estDansLeDossier(const QString &pDossier, const QString &pChemin)
{
    const QString vDossier = QDir::cleanPath(pDossier) + QLatin1Char('/');
    const QString vChemin = QDir::cleanPath(pChemin);
    return vChemin.startsWith(vDossier) && vChemin.size() > vDossier.size();
}

} // namespace

QString getCodeLangue(int pLangue)
{
    return estUnNumeroDeLangue(pLangue) ? QString::fromLatin1(CODES_LANGUE[pLangue - 1]) : QString();
}

bool estUnNumeroDeLangue(int pLangue)
{
    return pLangue >= LANGUE_MIN && pLangue <= LANGUE_MAX;
}

bool testConnexionInternet()
{
    return plateforme::estConnecteAuReseau();
}

QString getRepertoireApplication()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

namespace {

// pNomFichier in pDossier, made with every folder above it; empty when it cannot be made or the name
// would lead outside it.
QString cheminDansLeDossier(const QString &pDossier, const QString &pNomFichier)
{
    // The data folder itself may not exist yet on a fresh Linux account, so the whole path is made.
    if (!QDir().mkpath(pDossier))
        return {};
    const QString vChemin = pDossier + QLatin1Char('/') + pNomFichier;
    // A NUL would cut the name short at the system call, naming another file than the one checked.
    if (pNomFichier.contains(QChar(0)) || !estDansLeDossier(pDossier, vChemin))
        return {};
    return vChemin;
}

} // namespace

QString getCheminImageCache(const QString &pNomFichier)
{
    return cheminDansLeDossier(plateforme::dossierSpecial(plateforme::DossierSpecial::DonneesApplication) +
                                   QLatin1Char('/') + QLatin1String(NOM_DOSSIER_HUB),
                               pNomFichier);
}

QString getDossierInstallateurs()
{
    return plateforme::dossierSpecial(plateforme::DossierSpecial::DonneesApplication) + QLatin1Char('/') +
           QLatin1String(NOM_DOSSIER_HUB) + QStringLiteral("/installeurs");
}

QString getCheminInstallateur(const QString &pNomFichier)
{
    return cheminDansLeDossier(getDossierInstallateurs(), pNomFichier);
}

QString getNomFichierFromUrl(const QString &pTexte, const QString &pDelimiteurs)
{
    qsizetype vDernier = -1;
    for (const QChar vDelimiteur : pDelimiteurs)
        vDernier = std::max(vDernier, pTexte.lastIndexOf(vDelimiteur));
    return QUrl::fromPercentEncoding(pTexte.mid(vDernier + 1).toUtf8());
}

QString getNomFichierCacheImage(const QString &pUrl)
{
    static const QStringList EXTENSIONS_IMAGE = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                                 QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("webp"),
                                                 QStringLiteral("svg"), QStringLiteral("ico")};
    const QString vHash =
        QString::fromLatin1(QCryptographicHash::hash(pUrl.toUtf8(), QCryptographicHash::Sha256).toHex());
    const QString vNom = getNomFichierFromUrl(QUrl(pUrl).path(QUrl::FullyEncoded));
    const QString vExtension = vNom.section(QLatin1Char('.'), -1).toLower();
    if (vNom.contains(QLatin1Char('.')) && EXTENSIONS_IMAGE.contains(vExtension))
        return vHash + QLatin1Char('.') + vExtension;
    return vHash;
}

QString getVersionFichier(const QString &pChemin)
{
    return plateforme::versionFichier(pChemin);
}

QString getCheminLogicielInstalle(const QString &pCheminRelatif)
{
    const QString vDossier = plateforme::dossierSpecial(plateforme::DossierSpecial::ProgrammesX86);
    QString vRelatif = pCheminRelatif;
    vRelatif.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString vChemin = QDir::cleanPath(vDossier + QLatin1Char('/') + vRelatif);
    // The path comes from the catalogue feed: it must not lead the shell to any other file.
    return estDansLeDossier(vDossier, vChemin) ? vChemin : QString();
}

QString getCheminAppImage(const QString &pXiocd)
{
    // The code comes from the catalogue feed: it names one file in that folder, nothing else.
    static const QRegularExpression CODE(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-][A-Za-z0-9._-]{0,63}")));
    if (!CODE.match(pXiocd).hasMatch())
        return {};
    return plateforme::dossierSpecial(plateforme::DossierSpecial::ApplicationsPersonnelles) + QLatin1Char('/') +
           pXiocd + QStringLiteral(".AppImage");
}

QString getCheminProgrammeInstalle(const QString &pCheminRelatif, const QString &pXiocd)
{
    if (const QString vChemin = getCheminLogicielInstalle(pCheminRelatif);
        !vChemin.isEmpty() && QFileInfo(vChemin).isFile())
        return vChemin;
    if (pXiocd.isEmpty())
        return {};
    const QString vAppImage = getCheminAppImage(pXiocd);
    return !vAppImage.isEmpty() && QFileInfo(vAppImage).isFile() ? vAppImage : QString();
}

QString getVersionLogicielInstalle(const QString &pCheminRelatif, const QString &pXiocd)
{
    const QString vChemin = getCheminProgrammeInstalle(pCheminRelatif, pXiocd);
    if (vChemin.isEmpty())
        return {};
    return getVersionFichier(vChemin);
}

QString releveVersionInstallee(const QString &pCheminRelatif, const QString &pXiocd,
                               const QHash<QString, QString> &pPaquets)
{
    if (const QString vPaquet = pPaquets.value(pXiocd); !vPaquet.isEmpty()) {
        const QString vVersion = plateforme::versionPaquetInstalle(vPaquet);
        if (!vVersion.isEmpty())
            return paquetsDesLogiciels::versionAmont(vVersion);
    }
    return getVersionLogicielInstalle(pCheminRelatif, pXiocd);
}

void ouvreLogicielInstalle(const QString &pCheminRelatif)
{
    const QString vChemin = getCheminLogicielInstalle(pCheminRelatif);
    if (!vChemin.isEmpty() && QFileInfo(vChemin).isFile())
        plateforme::ouvreAvecLeBureau(vChemin);
}

QString getVersionApplication(int pNombreDeParties)
{
#if defined(ZELVO_VERSION_MAJEURE) && defined(ZELVO_VERSION_BUILD)
    const std::array<int, 4> vParties = {ZELVO_VERSION_MAJEURE, ZELVO_VERSION_MINEURE + 0, ZELVO_VERSION_RELEASE + 0,
                                         ZELVO_VERSION_BUILD + 0};
    QString vVersion = QString::number(vParties[0]);
    for (int vIndex = 1; vIndex < std::clamp(pNombreDeParties, 1, 4); ++vIndex)
        vVersion += QLatin1Char('.') + QString::number(vParties[vIndex]);
    return vVersion;
#else
    Q_UNUSED(pNombreDeParties)
    return QStringLiteral("0.0.0.0");
#endif
}

bool estCeQueLaVersionEstPlusRecente(const QString &pVersionA, const QString &pVersionB)
{
    return versionEnNombre(pVersionA) > versionEnNombre(pVersionB);
}

void decoupeChaine(QChar pDelimiteur, const QString &pTexte, QStringList &pListe)
{
    QString vMorceau;
    for (QChar vCaractere : pTexte) {
        if (vCaractere == QLatin1Char('\n') || vCaractere == QLatin1Char('\r'))
            vCaractere = QChar(0);
        if (vCaractere == pDelimiteur) {
            pListe.append(vMorceau);
            vMorceau.clear();
        } else {
            vMorceau.append(vCaractere);
        }
    }
    pListe.append(vMorceau);
}

int getLangueSysteme()
{
    return getLangueSysteme(plateforme::localeUtilisateur());
}

int getLangueSysteme(const QLocale &pLocale)
{
    // Only the language letters count: "FRC" (French of Canada) is French, not the CA column,
    // which is Catalan and has no texts.
    const QString vLangue = plateforme::nomAbregeLangue(pLocale).toUpper().left(2);
    if (vLangue == QLatin1String("ES"))
        return LANGUE_ES;
    if (vLangue == QLatin1String("IT"))
        return LANGUE_IT;
    if (vLangue == QLatin1String("DE"))
        return LANGUE_DE;
    if (vLangue == QLatin1String("EN"))
        return LANGUE_EN;
    if (vLangue == QLatin1String("FR"))
        return LANGUE_FR;
    if (vLangue == QLatin1String("NL"))
        return LANGUE_NL;
    if (vLangue == QLatin1String("RU"))
        return LANGUE_RU;
    return LANGUE_EN;
}

std::optional<QRgb> getCouleurFromHexa(const QString &pTexte, bool pSwap)
{
    const QString vTexte = pSwap ? pTexte.mid(4, 2) + pTexte.mid(2, 2) + pTexte.mid(0, 2) : pTexte;
    bool vOk = false;
    const qulonglong vValeur = (QStringLiteral("FF") + vTexte).toULongLong(&vOk, 16);
    // toULongLong accepts a sign, blanks and a "0x" prefix, which a colour text must not carry.
    const bool vChiffresSeuls = std::all_of(vTexte.cbegin(), vTexte.cend(), [](QChar pCaractere) {
        return pCaractere.unicode() < 128 && std::isxdigit(pCaractere.unicode());
    });
    if (!vOk || !vChiffresSeuls || vValeur > 0xFFFFFFFFULL)
        return std::nullopt;
    return static_cast<QRgb>(vValeur);
}
