#include "CsvTraduction.h"

#include <QStringDecoder>

#include <algorithm>

namespace csvTraduction {

namespace {

const QByteArray BOM_UTF8 = QByteArrayLiteral("\xEF\xBB\xBF");
const QString FIN_DE_LIGNE = QStringLiteral("\r\n");
// The lines an imported table's separator is guessed from.
constexpr qsizetype NB_LIGNES_DETECTION = 5;

// Lines split on CR LF, CR or LF; a line break at the very end opens no further line.
QList<QStringView> decoupeEnLignes(QStringView pTexte)
{
    QList<QStringView> vLignes;
    qsizetype vDebut = 0;
    for (qsizetype vPosition = 0; vPosition < pTexte.size(); ++vPosition) {
        const QChar vCaractere = pTexte[vPosition];
        if (vCaractere != QLatin1Char('\r') && vCaractere != QLatin1Char('\n'))
            continue;
        vLignes.append(pTexte.sliced(vDebut, vPosition - vDebut));
        if (vCaractere == QLatin1Char('\r') && vPosition + 1 < pTexte.size() &&
            pTexte[vPosition + 1] == QLatin1Char('\n'))
            ++vPosition;
        vDebut = vPosition + 1;
    }
    if (vDebut < pTexte.size())
        vLignes.append(pTexte.sliced(vDebut));
    return vLignes;
}

QString avecSautsDeLigne(QString pChamp)
{
    return pChamp.replace(SAUT_DE_LIGNE_DANS_UN_CHAMP, FIN_DE_LIGNE);
}

int nombreDeColonnes(const QStringList &pChamps)
{
    const auto vNombre = static_cast<int>(pChamps.size());
    return !pChamps.isEmpty() && pChamps.constLast().isEmpty() ? vNombre - 1 : vNombre;
}

// How many times the character occurs outside quoted fields: a text with commas in a table
// separated by ";" does not make it a table separated by commas.
qsizetype horsGuillemets(QStringView pLigne, QChar pCaractere)
{
    qsizetype vNombre = 0;
    bool vEntreGuillemets = false;
    for (const QChar vCaractere : pLigne) {
        if (vCaractere == QLatin1Char('"'))
            vEntreGuillemets = !vEntreGuillemets;
        else if (!vEntreGuillemets && vCaractere == pCaractere)
            ++vNombre;
    }
    return vNombre;
}

TTableCsv tableDuTexte(const QString &pTexte, QChar pSeparateur)
{
    TTableCsv vTable;
    for (const QStringView vLigne : decoupeEnLignes(pTexte)) {
        vTable.lignes.append(lisLigne(vLigne, pSeparateur));
        vTable.nbColonnes = std::max(vTable.nbColonnes, nombreDeColonnes(vTable.lignes.constLast()));
    }
    return vTable;
}

} // namespace

QStringList lisLigne(QStringView pLigne, QChar pSeparateur)
{
    QStringList vChamps;
    qsizetype vPosition = 0;
    for (;;) {
        const bool vEntreGuillemets = vPosition < pLigne.size() && pLigne[vPosition] == QLatin1Char('"');
        QString vChamp;
        if (vEntreGuillemets) {
            ++vPosition;
            while (vPosition < pLigne.size()) {
                const QChar vCaractere = pLigne[vPosition++];
                if (vCaractere != QLatin1Char('"')) {
                    vChamp.append(vCaractere);
                } else if (vPosition < pLigne.size() && pLigne[vPosition] == QLatin1Char('"')) {
                    vChamp.append(vCaractere);
                    ++vPosition;
                } else {
                    break;
                }
            }
        }
        // Unquoted text runs to the separator; after a closing quote, what comes before it is dropped.
        const qsizetype vSeparateur = pLigne.indexOf(pSeparateur, vPosition);
        const qsizetype vFin = vSeparateur < 0 ? pLigne.size() : vSeparateur;
        if (!vEntreGuillemets)
            vChamp = pLigne.sliced(vPosition, vFin - vPosition).toString();
        vChamps.append(avecSautsDeLigne(vChamp));
        if (vSeparateur < 0)
            return vChamps;
        vPosition = vSeparateur + 1;
    }
}

TTableCsv lis(const QByteArray &pContenu)
{
    const QByteArrayView vOctets =
        pContenu.startsWith(BOM_UTF8) ? QByteArrayView(pContenu).sliced(BOM_UTF8.size()) : QByteArrayView(pContenu);
    return tableDuTexte(QString::fromUtf8(vOctets), SEPARATEUR);
}

TTableCsv lisTableImportee(const QByteArray &pContenu)
{
    QString vTexte;
    if (pContenu.startsWith(BOM_UTF8)) {
        vTexte = QString::fromUtf8(QByteArrayView(pContenu).sliced(BOM_UTF8.size()));
    } else {
        // A table saved by a spreadsheet may be in the 8-bit encoding: what is not UTF-8 is read so.
        QStringDecoder vUtf8(QStringDecoder::Utf8);
        vTexte = vUtf8(pContenu);
        if (vUtf8.hasError())
            vTexte = QString::fromLocal8Bit(pContenu);
    }
    const QList<QStringView> vLignes = decoupeEnLignes(vTexte);
    return tableDuTexte(vTexte, detecteSeparateur(vLignes.mid(0, NB_LIGNES_DETECTION)));
}

QChar detecteSeparateur(const QList<QStringView> &pPremieresLignes)
{
    QChar vSeparateur = SEPARATEUR;
    qsizetype vMeilleur = 0;
    for (const QChar vCandidat : {SEPARATEUR, QChar(u','), QChar(u'\t'), QChar(u'|')}) {
        qsizetype vNombre = 0;
        for (const QStringView vLigne : pPremieresLignes)
            vNombre += horsGuillemets(vLigne, vCandidat);
        if (vNombre > vMeilleur) {
            vMeilleur = vNombre;
            vSeparateur = vCandidat;
        }
    }
    return vSeparateur;
}

QString ecrisChamp(const QString &pTexte)
{
    // A leading U+FEFF would read back as the file's byte-order mark and be dropped.
    const bool vAGuillemets = pTexte.contains(SEPARATEUR) || pTexte.contains(QLatin1Char('"')) ||
                              pTexte.contains(QLatin1Char('\r')) || pTexte.contains(QLatin1Char('\n')) ||
                              pTexte.startsWith(QChar(0xFEFF));
    QString vChamp = pTexte;
    vChamp.replace(FIN_DE_LIGNE, QString(SAUT_DE_LIGNE_DANS_UN_CHAMP));
    // A lone CR or LF would end the record when read back and shift every following field:
    // it is stored like a CR LF instead.
    vChamp.replace(QLatin1Char('\r'), SAUT_DE_LIGNE_DANS_UN_CHAMP);
    vChamp.replace(QLatin1Char('\n'), SAUT_DE_LIGNE_DANS_UN_CHAMP);
    if (!vAGuillemets)
        return vChamp;
    vChamp.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + vChamp + QLatin1Char('"');
}

QByteArray ecris(const QList<QStringList> &pLignes)
{
    QString vTexte;
    for (const QStringList &vLigne : pLignes) {
        for (qsizetype vIndex = 0; vIndex < vLigne.size(); ++vIndex) {
            if (vIndex > 0)
                vTexte.append(SEPARATEUR);
            vTexte.append(ecrisChamp(vLigne[vIndex]));
        }
        vTexte.append(FIN_DE_LIGNE);
    }
    return BOM_UTF8 + vTexte.toUtf8();
}

QStringList lisLignesSimples(const QByteArray &pContenu)
{
    const QString vTexte = QString::fromLocal8Bit(pContenu);
    QStringList vLignes;
    for (const QStringView vLigne : decoupeEnLignes(vTexte))
        vLignes.append(vLigne.toString());
    return vLignes;
}

QByteArray ecrisLignesSimples(const QStringList &pLignes)
{
    QString vTexte;
    for (const QString &vLigne : pLignes)
        vTexte += vLigne + FIN_DE_LIGNE;
    return vTexte.toLocal8Bit();
}

} // namespace csvTraduction
