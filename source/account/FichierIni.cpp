#include "FichierIni.h"

#include "EcritureAtomique.h"
#include "JournalCompte.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// A profile is a few kilobytes; anything far larger is not one and is not read whole.
constexpr qint64 TAILLE_MAX = 16 * 1024 * 1024;

// One line of the file: its bytes as read (with its line end) and what they mean.
struct TLigne {
    QByteArray brut;
    QString section; // set on a section header
    QString cle;     // set on a key line
    QString valeur;
};

struct TContenu {
    QList<TLigne> lignes;
    // The maker's Windows programs write their code page; lines the hub writes into such a file
    // keep to it so that those programs still read them.
    bool windows1252 = false;
};

// Windows-1252 where it differs from Latin-1. The five bytes it leaves undefined keep their C1
// code, as Windows reads them, so that they are written back as they were.
constexpr char16_t WINDOWS_1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString depuisWindows1252(const QByteArray &pOctets)
{
    QString vTexte(pOctets.size(), Qt::Uninitialized);
    for (qsizetype vIndex = 0; vIndex < pOctets.size(); ++vIndex) {
        const auto vOctet = static_cast<unsigned char>(pOctets.at(vIndex));
        vTexte[vIndex] = QChar(vOctet >= 0x80 && vOctet < 0xA0 ? WINDOWS_1252[vOctet - 0x80] : char16_t(vOctet));
    }
    return vTexte;
}

// Nothing when a character has no byte in Windows-1252.
std::optional<QByteArray> versWindows1252(const QString &pTexte)
{
    QByteArray vOctets;
    vOctets.reserve(pTexte.size());
    for (const QChar vCaractere : pTexte) {
        const char16_t vCode = vCaractere.unicode();
        if (vCode < 0x80 || (vCode >= 0xA0 && vCode <= 0xFF)) {
            vOctets.append(static_cast<char>(vCode));
            continue;
        }
        const char16_t *vTrouve = std::find(std::begin(WINDOWS_1252), std::end(WINDOWS_1252), vCode);
        if (vTrouve == std::end(WINDOWS_1252))
            return std::nullopt;
        vOctets.append(static_cast<char>(0x80 + (vTrouve - std::begin(WINDOWS_1252))));
    }
    return vOctets;
}

// Nothing when the bytes are not UTF-8.
// Stateless: a sequence cut short by the end of the file is an error too, as it is before a
// line end; otherwise the last line would read differently once a write gave it its line end.
std::optional<QString> depuisUtf8(const QByteArray &pOctets)
{
    QStringDecoder vUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString vTexte = vUtf8.decode(pOctets);
    if (vUtf8.hasError())
        return std::nullopt;
    return vTexte;
}

// Each line on its own: the hub writes UTF-8, the maker's Windows programs their code page, and
// a file may hold lines of both.
QString decode(const QByteArray &pOctets)
{
    return depuisUtf8(pOctets).value_or(depuisWindows1252(pOctets));
}

// A line the hub writes: UTF-8, unless the file is in the Windows code page and the text fits it.
// Text that does not fit is written in UTF-8 rather than lost or replaced: the hub reads it back
// exactly, and the other programs only misread that line. The code page is also left aside when
// its bytes would happen to read as UTF-8 (such as "Ã©"), since they would read back otherwise.
QByteArray encode(const QString &pTexte, bool pWindows1252)
{
    if (pWindows1252) {
        const std::optional<QByteArray> vOctets = versWindows1252(pTexte);
        if (vOctets && !depuisUtf8(*vOctets))
            return *vOctets;
    }
    return pTexte.toUtf8();
}

// The lines of the file (none when it does not exist); nothing when it exists but cannot be
// read, so that a write never replaces a file it could not read.
std::optional<TContenu> lignes(const QString &pChemin)
{
    TContenu vResultat;
    QList<TLigne> &vLignes = vResultat.lignes;
    QFile vFichier(pChemin);
    if (!vFichier.exists())
        return vResultat;
    if (vFichier.size() > TAILLE_MAX || !vFichier.open(QIODevice::ReadOnly)) {
        qCWarning(lcAccount) << "profile file cannot be read:" << vFichier.errorString();
        return std::nullopt;
    }
    const QByteArray vContenu = vFichier.readAll();
    const bool vMarqueUtf8 = vContenu.startsWith("\xEF\xBB\xBF");
    qsizetype vDebut = 0;
    while (vDebut < vContenu.size()) {
        qsizetype vFin = vContenu.indexOf('\n', vDebut);
        vFin = vFin < 0 ? vContenu.size() : vFin + 1;
        TLigne vLigne;
        vLigne.brut = vContenu.mid(vDebut, vFin - vDebut);
        QByteArray vUtile = vLigne.brut;
        if (vDebut == 0 && vMarqueUtf8)
            vUtile.remove(0, 3);
        std::optional<QString> vUtf8 = depuisUtf8(vUtile);
        if (!vUtf8 && !vMarqueUtf8)
            vResultat.windows1252 = true;
        const QString vTexte = vUtf8.value_or(depuisWindows1252(vUtile)).trimmed();
        if (vTexte.startsWith(QLatin1Char('[')) && vTexte.contains(QLatin1Char(']'))) {
            vLigne.section = vTexte.mid(1, vTexte.indexOf(QLatin1Char(']')) - 1).trimmed();
        } else if (!vTexte.startsWith(QLatin1Char(';')) && !vTexte.startsWith(QLatin1Char('#'))) {
            const qsizetype vEgal = vTexte.indexOf(QLatin1Char('='));
            if (vEgal > 0) {
                vLigne.cle = vTexte.left(vEgal).trimmed();
                vLigne.valeur = vTexte.mid(vEgal + 1).trimmed();
            }
        }
        vLignes.append(vLigne);
        vDebut = vFin;
    }
    return vResultat;
}

// Index of the first header of the section, or -1.
qsizetype debutSection(const QList<TLigne> &pLignes, const QString &pSection)
{
    for (qsizetype vIndex = 0; vIndex < pLignes.size(); ++vIndex) {
        if (!pLignes.at(vIndex).section.isNull() &&
            pLignes.at(vIndex).section.compare(pSection, Qt::CaseInsensitive) == 0)
            return vIndex;
    }
    return -1;
}

// Index just past the section's last line (the next header or the end of the file).
qsizetype finSection(const QList<TLigne> &pLignes, qsizetype pDebut)
{
    qsizetype vFin = pDebut + 1;
    while (vFin < pLignes.size() && pLignes.at(vFin).section.isNull())
        ++vFin;
    return vFin;
}

QByteArray finDeLigne(const QByteArray &pBrut)
{
    if (pBrut.endsWith("\r\n"))
        return "\r\n";
    return pBrut.endsWith('\n') ? "\n" : "";
}

} // namespace

QHash<QString, QString> TFichierIni::lireSection(const QString &pSection) const
{
    QHash<QString, QString> vValeurs;
    const QList<TLigne> vLignes = lignes(FChemin).value_or(TContenu()).lignes;
    const qsizetype vDebut = debutSection(vLignes, pSection);
    if (vDebut < 0)
        return vValeurs;
    const qsizetype vFin = finSection(vLignes, vDebut);
    for (qsizetype vIndex = vDebut + 1; vIndex < vFin; ++vIndex) {
        const TLigne &vLigne = vLignes.at(vIndex);
        const QString vCle = vLigne.cle.toLower();
        if (!vCle.isEmpty() && !vValeurs.contains(vCle))
            vValeurs.insert(vCle, vLigne.valeur);
    }
    return vValeurs;
}

QString TFichierIni::ReadString(const QString &pSection, const QString &pCle, const QString &pDefaut) const
{
    return lireSection(pSection).value(pCle.toLower(), pDefaut);
}

bool TFichierIni::ecrireValeurs(const QString &pSection, const TValeurs &pValeurs) const
{
    const auto vLues = lignes(FChemin);
    if (!vLues)
        return false;
    QList<TLigne> vLignes = vLues->lignes;
    const bool vWindows1252 = vLues->windows1252;
    qsizetype vDebut = debutSection(vLignes, pSection);
    if (vDebut < 0) {
        if (!vLignes.isEmpty()) {
            if (finDeLigne(vLignes.last().brut).isEmpty())
                vLignes.last().brut += "\r\n";
            vLignes.append(TLigne{"\r\n", {}, {}, {}});
        }
        vLignes.append(
            TLigne{encode(QLatin1Char('[') + pSection + QLatin1Char(']'), vWindows1252) + "\r\n", pSection, {}, {}});
        vDebut = vLignes.size() - 1;
    }

    for (const auto &[vCle, vValeurBrute] : pValeurs) {
        QString vValeur = vValeurBrute;
        vValeur.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        vValeur.replace(QChar(0), QLatin1Char(' '));
        const qsizetype vFin = finSection(vLignes, vDebut);
        qsizetype vTrouvee = -1;
        for (qsizetype vIndex = vDebut + 1; vIndex < vFin && vTrouvee < 0; ++vIndex) {
            if (vLignes.at(vIndex).cle.compare(vCle, Qt::CaseInsensitive) == 0)
                vTrouvee = vIndex;
        }
        if (vTrouvee >= 0) {
            TLigne &vLigne = vLignes[vTrouvee];
            // The value reads back without its surrounding blanks: when it would read the same, the
            // line is left byte for byte as the other program wrote it.
            if (vLigne.valeur == vValeur.trimmed())
                continue;
            vLigne.brut = encode(vLigne.cle + QLatin1Char('=') + vValeur, vWindows1252) + finDeLigne(vLigne.brut);
            if (finDeLigne(vLigne.brut).isEmpty())
                vLigne.brut += "\r\n";
            vLigne.valeur = vValeur.trimmed();
            continue;
        }
        // After the section's last non-blank line, so blank lines between sections stay put.
        qsizetype vPosition = vFin;
        while (vPosition > vDebut + 1 && decode(vLignes.at(vPosition - 1).brut).trimmed().isEmpty())
            --vPosition;
        if (finDeLigne(vLignes.at(vPosition - 1).brut).isEmpty())
            vLignes[vPosition - 1].brut += "\r\n";
        vLignes.insert(
            vPosition,
            TLigne{encode(vCle + QLatin1Char('=') + vValeur, vWindows1252) + "\r\n", {}, vCle, vValeur.trimmed()});
    }

    TEcritureAtomique vFichier(FChemin, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const TLigne &vLigne : std::as_const(vLignes))
        vFichier.ecrit(vLigne.brut);
    if (const std::optional<QString> vErreur = vFichier.valide()) {
        qCWarning(lcAccount) << "profile file not written:" << *vErreur;
        return false;
    }
    return protegeFichier(FChemin);
}

bool TFichierIni::protegeFichier(const QString &pChemin)
{
    return QFile::exists(pChemin) && QFile::setPermissions(pChemin, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
