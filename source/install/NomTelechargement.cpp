#include "NomTelechargement.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace nomTelechargement {

namespace {

// Longest name most Linux file systems take, in bytes.
constexpr qsizetype LONGUEUR_MAX_NOM = 255;

// Letters, digits and the punctuation a shell reads as part of a word.
bool motDuShell(const QString &pTexte)
{
    for (const QChar vCaractere : pTexte) {
        const char16_t vCode = vCaractere.unicode();
        const bool vSimple = (vCode >= u'a' && vCode <= u'z') || (vCode >= u'A' && vCode <= u'Z') ||
                             (vCode >= u'0' && vCode <= u'9') || vCode == u'.' || vCode == u'_' || vCode == u'-' ||
                             vCode == u'+' || vCode == u'/' || vCode == u'~' || vCode == u'@' || vCode == u'%' ||
                             vCode == u',' || vCode == u':' || vCode == u'=';
        if (!vSimple)
            return false;
    }
    return true;
}

} // namespace

bool estSur(const QString &pNom)
{
    if (pNom.isEmpty() || pNom == QLatin1String(".") || pNom == QLatin1String("..") ||
        pNom.startsWith(QLatin1Char('.')) || pNom.toUtf8().size() > LONGUEUR_MAX_NOM)
        return false;
    for (const char32_t vCode : pNom.toUcs4()) {
        // Control characters (C0, DEL, C1), the invisible ones that reorder or hide text, line and
        // paragraph separators and unassigned code points: none belongs in a name shown to the user
        // or typed again.
        const QChar::Category vCategorie = QChar::category(vCode);
        if (vCode == U'/' || vCode == U'\\' || vCategorie == QChar::Other_Control ||
            vCategorie == QChar::Other_Format || vCategorie == QChar::Separator_Line ||
            vCategorie == QChar::Separator_Paragraph || vCategorie == QChar::Other_NotAssigned)
            return false;
    }
    return true;
}

QString depuisAdresse(const QString &pUrl)
{
    // The last part of the path as it travels, decoded only then: an encoded slash is part of the
    // name, which it makes unsafe, not a separator.
    const QString vChemin = QUrl(pUrl).path(QUrl::FullyEncoded);
    const QString vNom = QUrl::fromPercentEncoding(vChemin.mid(vChemin.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
    return estSur(vNom) ? vNom : QString::fromLatin1(NOM_DE_SECOURS);
}

QString extensionDuGenre(TGenreInstallateur pGenre)
{
    switch (pGenre) {
    case TGenreInstallateur::PaquetDeb: return QStringLiteral(".deb");
    case TGenreInstallateur::PaquetRpm: return QStringLiteral(".rpm");
    case TGenreInstallateur::AppImage: return QStringLiteral(".AppImage");
    case TGenreInstallateur::Script: return QStringLiteral(".sh");
    case TGenreInstallateur::Elf:
    case TGenreInstallateur::Inconnu: break;
    }
    return {};
}

QString nomPourLeGenre(const QString &pNom, TGenreInstallateur pGenre)
{
    const QString vExtension = extensionDuGenre(pGenre);
    if (vExtension.isEmpty() || pNom.endsWith(vExtension, Qt::CaseInsensitive))
        return pNom;
    // The name's own ending goes ("setup.exe"), unless the name is nothing but an ending.
    const qsizetype vPoint = pNom.lastIndexOf(QLatin1Char('.'));
    return (vPoint > 0 ? pNom.left(vPoint) : pNom) + vExtension;
}

TResultat<QString> renommePourLeGenre(const QString &pChemin, TGenreInstallateur pGenre)
{
    const QFileInfo vInfo(pChemin);
    const QString vNom = nomPourLeGenre(vInfo.fileName(), pGenre);
    if (vNom == vInfo.fileName())
        return pChemin;
    const QString vNouveau = vInfo.absolutePath() + QLatin1Char('/') + vNom;
    // Whatever lies at the new name, a link too, is an earlier download of the hub's: the link
    // itself goes, never what it leads to.
    const QFileInfo vAncien(vNouveau);
    if ((vAncien.exists() || vAncien.isSymLink()) && !QFile::remove(vNouveau))
        return echec(QStringLiteral("cannot replace %1").arg(vNouveau));
    if (!QFile::rename(pChemin, vNouveau))
        return echec(QStringLiteral("cannot rename %1 to %2").arg(pChemin, vNom));
    return vNouveau;
}

QString commandeDInstallation(const QString &pChemin, TGenreInstallateur pGenre)
{
    QString vOutil;
    if (pGenre == TGenreInstallateur::PaquetDeb)
        vOutil = QStringLiteral("apt");
    else if (pGenre == TGenreInstallateur::PaquetRpm)
        vOutil = QStringLiteral("dnf");
    else
        return {};
    // "./": both tools take a word with a slash for a file, not for a package's name.
    QString vFichier = QStringLiteral("./") + QFileInfo(pChemin).fileName();
    if (!motDuShell(vFichier))
        vFichier = QLatin1Char('\'') + vFichier.replace(QLatin1Char('\''), QLatin1String("'\\''")) + QLatin1Char('\'');
    return QStringLiteral("sudo %1 install %2").arg(vOutil, vFichier);
}

} // namespace nomTelechargement
