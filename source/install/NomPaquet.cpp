#include "NomPaquet.h"

#include "platform/Plateforme.h"

#include <QByteArray>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtEndian>

Q_DECLARE_LOGGING_CATEGORY(lcInstall)

namespace {

// Every read is bounded: a hostile file never makes the hub read or allocate much.
constexpr int MEMBRES_AR_MAX = 16;
constexpr qint64 TAILLE_DEBIAN_BINARY_MAX = 64;
constexpr qint64 TAILLE_LEAD_RPM = 96;
constexpr quint32 ENTREES_RPM_MAX = 65536;
constexpr quint32 DONNEES_RPM_MAX = 256 * 1024 * 1024;
constexpr qint64 TAILLE_TEXTE_RPM_MAX = 256;
constexpr int DELAI_DPKG_DEB_MS = 15000;

bool estUneVersion(const QString &pVersion)
{
    static const QRegularExpression VERSION(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9.+~:_-]{1,128}")));
    return VERSION.match(pVersion).hasMatch();
}

std::optional<TPaquetLu> paquetValide(const QString &pNom, const QString &pVersion)
{
    if (!plateforme::estUnNomDePaquet(pNom) || !estUneVersion(pVersion))
        return std::nullopt;
    return TPaquetLu{pNom, pVersion};
}

// Reads exactly pTaille bytes at pPosition, or nothing.
std::optional<QByteArray> litA(QFile &pFichier, qint64 pPosition, qint64 pTaille)
{
    if (pPosition < 0 || pTaille < 0 || pPosition > pFichier.size() || pTaille > pFichier.size() - pPosition ||
        !pFichier.seek(pPosition))
        return std::nullopt;
    QByteArray vOctets = pFichier.read(pTaille);
    if (vOctets.size() != pTaille)
        return std::nullopt;
    return vOctets;
}

// A decimal field of an ar member header: digits, then spaces.
std::optional<qint64> nombreAr(const QByteArray &pChamp)
{
    const QByteArray vTexte = pChamp.trimmed();
    if (vTexte.isEmpty() || vTexte.size() > 10)
        return std::nullopt;
    qint64 vNombre = 0;
    for (const char vChiffre : vTexte) {
        if (vChiffre < '0' || vChiffre > '9')
            return std::nullopt;
        vNombre = vNombre * 10 + (vChiffre - '0');
    }
    return vNombre;
}

// One member of an ar archive: its name, where its data start, and its size.
struct TMembreAr {
    QByteArray nom;
    qint64 donnees = 0;
    qint64 taille = 0;
    // Members are aligned on even offsets.
    qint64 suivant() const { return donnees + taille + (taille % 2); }
};

// The member header at pPosition, read whole, its size a number; nothing otherwise.
std::optional<TMembreAr> membreAr(QFile &pFichier, qint64 pPosition)
{
    const auto vEntete = litA(pFichier, pPosition, 60);
    if (!vEntete || vEntete->mid(58, 2) != "`\n")
        return std::nullopt;
    const auto vTaille = nombreAr(vEntete->mid(48, 10));
    if (!vTaille)
        return std::nullopt;
    QByteArray vNom = vEntete->left(16).trimmed();
    if (vNom.endsWith('/'))
        vNom.chop(1);
    return TMembreAr{vNom, pPosition + 60, *vTaille};
}

// "!<arch>\n", "debian-binary" saying 2.x first, then a complete "control.tar[.gz|.xz|.zst]": only
// then is the package handed to dpkg-deb, which reads its control fields without running anything.
bool estUneArchiveDebian(QFile &pFichier)
{
    if (litA(pFichier, 0, 8) != QByteArray("!<arch>\n"))
        return false;
    qint64 vPosition = 8;
    for (int vIndex = 0; vIndex < MEMBRES_AR_MAX; ++vIndex) {
        const auto vMembre = membreAr(pFichier, vPosition);
        if (!vMembre)
            return false;
        if (vIndex == 0) {
            if (vMembre->nom != "debian-binary" || vMembre->taille > TAILLE_DEBIAN_BINARY_MAX)
                return false;
            const auto vFormat = litA(pFichier, vMembre->donnees, vMembre->taille);
            if (!vFormat || !vFormat->startsWith("2."))
                return false;
        } else if (vMembre->nom.startsWith("control.tar")) {
            // Complete in the file: a truncated download is not worth a tool's start.
            return vMembre->taille > 0 && vMembre->taille <= pFichier.size() - vMembre->donnees;
        }
        vPosition = vMembre->suivant();
        if (vPosition > pFichier.size())
            return false;
    }
    return false;
}

// A whole Debian package: its format first, then its control and data archives, every member
// lying in the file at the size its header states, and nothing cut after the last one.
TReussite verifieDebian(QFile &pFichier)
{
    if (!estUneArchiveDebian(pFichier))
        return echec(QStringLiteral("no complete format and control members"));
    bool vDonnees = false;
    qint64 vPosition = 8;
    for (int vIndex = 0; vIndex < MEMBRES_AR_MAX && vPosition < pFichier.size(); ++vIndex) {
        const auto vMembre = membreAr(pFichier, vPosition);
        if (!vMembre)
            return echec(QStringLiteral("member header at %1 cut or unreadable").arg(vPosition));
        if (vMembre->taille > pFichier.size() - vMembre->donnees)
            return echec(QStringLiteral("member %1 of %2 bytes goes beyond the file")
                             .arg(QString::fromLatin1(vMembre->nom))
                             .arg(vMembre->taille));
        vDonnees = vDonnees || (vMembre->nom.startsWith("data.tar") && vMembre->taille > 0);
        // The padding byte of the last member may be missing.
        vPosition = std::min(vMembre->suivant(), pFichier.size());
    }
    if (vPosition != pFichier.size())
        return echec(QStringLiteral("more than %1 members").arg(MEMBRES_AR_MAX));
    if (!vDonnees)
        return echec(QStringLiteral("no data member"));
    return {};
}

std::optional<TPaquetLu> lisPaquetDebian(QFile &pFichier)
{
    if (!estUneArchiveDebian(pFichier))
        return std::nullopt;
    const auto vSortie = plateforme::sortieDeLOutil(
        QStringLiteral("dpkg-deb"),
        {QStringLiteral("--field"), pFichier.fileName(), QStringLiteral("Package"), QStringLiteral("Version")},
        DELAI_DPKG_DEB_MS);
    if (!vSortie) {
        qCWarning(lcInstall) << "dpkg-deb could not read the control fields of" << pFichier.fileName();
        return std::nullopt;
    }
    QString vNom;
    QString vVersion;
    for (const QByteArray &vLigne : vSortie->split('\n')) {
        if (vLigne.startsWith("Package:"))
            vNom = QString::fromUtf8(vLigne.mid(8).trimmed());
        else if (vLigne.startsWith("Version:"))
            vVersion = QString::fromUtf8(vLigne.mid(8).trimmed());
    }
    return paquetValide(vNom, vVersion);
}

// One header structure of an RPM package: magic, reserved word, entry count, data size.
struct TEnteteRpm {
    qint64 index = 0;   // where the entries start
    qint64 donnees = 0; // where the data store starts
    quint32 entrees = 0;
    quint32 tailleDonnees = 0;
    qint64 fin() const { return donnees + tailleDonnees; }
};

std::optional<TEnteteRpm> enteteRpm(QFile &pFichier, qint64 pPosition)
{
    const auto vOctets = litA(pFichier, pPosition, 16);
    if (!vOctets || !vOctets->startsWith(QByteArray("\x8e\xad\xe8\x01", 4)))
        return std::nullopt;
    TEnteteRpm vEntete;
    vEntete.entrees = qFromBigEndian<quint32>(vOctets->constData() + 8);
    vEntete.tailleDonnees = qFromBigEndian<quint32>(vOctets->constData() + 12);
    if (vEntete.entrees == 0 || vEntete.entrees > ENTREES_RPM_MAX || vEntete.tailleDonnees > DONNEES_RPM_MAX)
        return std::nullopt;
    vEntete.index = pPosition + 16;
    vEntete.donnees = vEntete.index + 16 * static_cast<qint64>(vEntete.entrees);
    // The whole structure lies in the file, or the package is truncated.
    if (vEntete.fin() > pFichier.size())
        return std::nullopt;
    return vEntete;
}

// The integer value of pTag in an RPM header (types INT32 and INT64), when it holds one.
std::optional<qint64> entierRpm(QFile &pFichier, const TEnteteRpm &pEntete, quint32 pTag)
{
    constexpr quint32 TYPE_INT32 = 4;
    constexpr quint32 TYPE_INT64 = 5;
    const auto vIndex = litA(pFichier, pEntete.index, pEntete.donnees - pEntete.index);
    if (!vIndex)
        return std::nullopt;
    for (quint32 vEntree = 0; vEntree < pEntete.entrees; ++vEntree) {
        const char *vOctets = vIndex->constData() + 16 * static_cast<qsizetype>(vEntree);
        if (qFromBigEndian<quint32>(vOctets) != pTag)
            continue;
        const quint32 vType = qFromBigEndian<quint32>(vOctets + 4);
        const quint32 vDecalage = qFromBigEndian<quint32>(vOctets + 8);
        const int vTaille = vType == TYPE_INT32 ? 4 : vType == TYPE_INT64 ? 8 : 0;
        if (vTaille == 0 || qint64(vDecalage) + vTaille > pEntete.tailleDonnees)
            return std::nullopt;
        const auto vValeur = litA(pFichier, pEntete.donnees + vDecalage, vTaille);
        if (!vValeur)
            return std::nullopt;
        return vTaille == 4 ? qint64(qFromBigEndian<quint32>(vValeur->constData()))
                            : qFromBigEndian<qint64>(vValeur->constData());
    }
    return std::nullopt;
}

// A whole RPM package: its lead, its signature and main headers inside the file, and the payload
// after them at the size the signature states (header and payload together), when it states one.
TReussite verifieRpm(QFile &pFichier)
{
    const auto vLead = litA(pFichier, 0, TAILLE_LEAD_RPM);
    if (!vLead || !vLead->startsWith(QByteArray("\xed\xab\xee\xdb", 4)))
        return echec(QStringLiteral("no complete lead"));
    const auto vSignature = enteteRpm(pFichier, TAILLE_LEAD_RPM);
    if (!vSignature)
        return echec(QStringLiteral("signature header cut or of impossible size"));
    const qint64 vDebutEntete = (vSignature->fin() + 7) / 8 * 8;
    const auto vEntete = enteteRpm(pFichier, vDebutEntete);
    if (!vEntete)
        return echec(QStringLiteral("main header cut or of impossible size"));
    constexpr quint32 TAG_TAILLE = 1000;
    constexpr quint32 TAG_GRANDE_TAILLE = 270;
    std::optional<qint64> vTaille = entierRpm(pFichier, *vSignature, TAG_GRANDE_TAILLE);
    if (!vTaille)
        vTaille = entierRpm(pFichier, *vSignature, TAG_TAILLE);
    if (vTaille && *vTaille != pFichier.size() - vDebutEntete)
        return echec(QStringLiteral("header and payload should take %1 bytes, the file holds %2")
                         .arg(*vTaille)
                         .arg(pFichier.size() - vDebutEntete));
    if (pFichier.size() <= vEntete->fin())
        return echec(QStringLiteral("no payload"));
    return {};
}

// The string tags of the main header: the name (1000), version (1001) and release (1002).
std::optional<TPaquetLu> lisPaquetRpm(QFile &pFichier)
{
    const auto vLead = litA(pFichier, 0, TAILLE_LEAD_RPM);
    if (!vLead || !vLead->startsWith(QByteArray("\xed\xab\xee\xdb", 4)))
        return std::nullopt;
    const auto vSignature = enteteRpm(pFichier, TAILLE_LEAD_RPM);
    if (!vSignature)
        return std::nullopt;
    // The signature is padded to a multiple of eight bytes.
    const auto vEntete = enteteRpm(pFichier, (vSignature->fin() + 7) / 8 * 8);
    if (!vEntete)
        return std::nullopt;
    const auto vIndex = litA(pFichier, vEntete->index, vEntete->donnees - vEntete->index);
    if (!vIndex)
        return std::nullopt;
    constexpr quint32 TYPE_CHAINE = 6;
    QString vTextes[3];
    for (quint32 vEntree = 0; vEntree < vEntete->entrees; ++vEntree) {
        const char *vOctets = vIndex->constData() + 16 * static_cast<qsizetype>(vEntree);
        const quint32 vTag = qFromBigEndian<quint32>(vOctets);
        if (vTag < 1000 || vTag > 1002)
            continue;
        const quint32 vType = qFromBigEndian<quint32>(vOctets + 4);
        const quint32 vDecalage = qFromBigEndian<quint32>(vOctets + 8);
        if (vType != TYPE_CHAINE || vDecalage >= vEntete->tailleDonnees)
            return std::nullopt;
        const qint64 vTaille = std::min<qint64>(TAILLE_TEXTE_RPM_MAX, vEntete->tailleDonnees - vDecalage);
        const auto vTexte = litA(pFichier, vEntete->donnees + vDecalage, vTaille);
        const qsizetype vFin = vTexte ? vTexte->indexOf('\0') : -1;
        if (vFin < 0)
            return std::nullopt;
        vTextes[vTag - 1000] = QString::fromUtf8(vTexte->left(vFin));
    }
    QString vVersion = vTextes[1];
    if (!vTextes[2].isEmpty())
        vVersion += QLatin1Char('-') + vTextes[2];
    return paquetValide(vTextes[0], vVersion);
}

} // namespace

std::optional<TPaquetLu> lisPaquet(const QString &pFichier)
{
    QFile vFichier(pFichier);
    if (!vFichier.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray vDebut = vFichier.peek(4);
    if (vDebut.startsWith("!<ar"))
        return lisPaquetDebian(vFichier);
    if (vDebut.startsWith(QByteArray("\xed\xab\xee\xdb", 4)))
        return lisPaquetRpm(vFichier);
    return std::nullopt;
}

TReussite verifiePaquetEntier(const QString &pFichier)
{
    QFile vFichier(pFichier);
    if (!vFichier.open(QIODevice::ReadOnly))
        return echec(vFichier.errorString());
    const QByteArray vDebut = vFichier.peek(4);
    if (vDebut.startsWith("!<ar"))
        return verifieDebian(vFichier);
    if (vDebut.startsWith(QByteArray("\xed\xab\xee\xdb", 4)))
        return verifieRpm(vFichier);
    return echec(QStringLiteral("neither a Debian nor an RPM package"));
}

std::optional<QString> nomDuPaquet(const QString &pFichier)
{
    if (auto vPaquet = lisPaquet(pFichier))
        return vPaquet->nom;
    return std::nullopt;
}
