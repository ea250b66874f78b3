#include "FichierIni.h"

#include "EcritureAtomique.h"
#include "JournalCompte.h"

#include <QFile>
#include <QStringDecoder>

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

QString decode(const QByteArray &pOctets)
{
    // The file is UTF-8; older programs may have left an 8-bit code page, read as Latin-1 rather
    // than lost.
    // Stateless: a sequence cut short by the end of the file is an error too, as it is before a
    // line end; otherwise the last line would read differently once a write gave it its line end.
    QStringDecoder vUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString vTexte = vUtf8.decode(pOctets);
    if (vUtf8.hasError())
        vTexte = QString::fromLatin1(pOctets);
    return vTexte;
}

// The lines of the file (none when it does not exist); nothing when it exists but cannot be
// read, so that a write never replaces a file it could not read.
std::optional<QList<TLigne>> lignes(const QString &pChemin)
{
    QList<TLigne> vLignes;
    QFile vFichier(pChemin);
    if (!vFichier.exists())
        return vLignes;
    if (vFichier.size() > TAILLE_MAX || !vFichier.open(QIODevice::ReadOnly)) {
        qCWarning(lcAccount) << "profile file cannot be read:" << vFichier.errorString();
        return std::nullopt;
    }
    const QByteArray vContenu = vFichier.readAll();
    qsizetype vDebut = 0;
    while (vDebut < vContenu.size()) {
        qsizetype vFin = vContenu.indexOf('\n', vDebut);
        vFin = vFin < 0 ? vContenu.size() : vFin + 1;
        TLigne vLigne;
        vLigne.brut = vContenu.mid(vDebut, vFin - vDebut);
        QByteArray vUtile = vLigne.brut;
        if (vDebut == 0 && vUtile.startsWith("\xEF\xBB\xBF"))
            vUtile.remove(0, 3);
        const QString vTexte = decode(vUtile).trimmed();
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
    return vLignes;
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
    const QList<TLigne> vLignes = lignes(FChemin).value_or(QList<TLigne>());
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
    QList<TLigne> vLignes = *vLues;
    qsizetype vDebut = debutSection(vLignes, pSection);
    if (vDebut < 0) {
        if (!vLignes.isEmpty()) {
            if (finDeLigne(vLignes.last().brut).isEmpty())
                vLignes.last().brut += "\r\n";
            vLignes.append(TLigne{"\r\n", {}, {}, {}});
        }
        vLignes.append(TLigne{'[' + pSection.toUtf8() + "]\r\n", pSection, {}, {}});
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
            vLigne.brut = (vLigne.cle + QLatin1Char('=') + vValeur).toUtf8() + finDeLigne(vLigne.brut);
            if (finDeLigne(vLigne.brut).isEmpty())
                vLigne.brut += "\r\n";
            vLigne.valeur = vValeur;
            continue;
        }
        // After the section's last non-blank line, so blank lines between sections stay put.
        qsizetype vPosition = vFin;
        while (vPosition > vDebut + 1 && decode(vLignes.at(vPosition - 1).brut).trimmed().isEmpty())
            --vPosition;
        if (finDeLigne(vLignes.at(vPosition - 1).brut).isEmpty())
            vLignes[vPosition - 1].brut += "\r\n";
        vLignes.insert(vPosition, TLigne{(vCle + QLatin1Char('=') + vValeur).toUtf8() + "\r\n", {}, vCle, vValeur});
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
