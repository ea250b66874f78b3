#include "GenreInstallateur.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

namespace {

// The largest header looked at: the lead of an RPM package.
constexpr qint64 TAILLE_LEAD_RPM = 96;
// The ELF identification bytes, which hold the AppImage mark at offset 8.
constexpr qint64 TAILLE_IDENTIFICATION_ELF = 16;

bool commencePar(const QByteArray &pOctets, const char *pDebut, qsizetype pTaille)
{
    return pOctets.size() >= pTaille && pOctets.first(pTaille) == QByteArray::fromRawData(pDebut, pTaille);
}

TGenreInstallateur genreDeLArchive(const QByteArray &pEntete)
{
    // "!<arch>\n", then the header of the first member, whose name field (16 bytes, padded with
    // spaces, "/" ending it in the GNU variant) is "debian-binary" in every Debian package.
    constexpr qsizetype vDebutNom = 8;
    constexpr qsizetype vTailleNom = 16;
    if (pEntete.size() < vDebutNom + vTailleNom)
        return TGenreInstallateur::Inconnu;
    QByteArray vNom = pEntete.mid(vDebutNom, vTailleNom).trimmed();
    if (vNom.endsWith('/'))
        vNom.chop(1);
    return vNom == "debian-binary" ? TGenreInstallateur::PaquetDeb : TGenreInstallateur::Inconnu;
}

TGenreInstallateur genreDuProgramme(const QByteArray &pEntete)
{
    if (pEntete.size() < TAILLE_IDENTIFICATION_ELF)
        return TGenreInstallateur::Inconnu;
    // AppImages of type 1 and 2 write "AI" and their type in the padding of the identification.
    if (pEntete.at(8) == 'A' && pEntete.at(9) == 'I' && (pEntete.at(10) == 1 || pEntete.at(10) == 2))
        return TGenreInstallateur::AppImage;
    return TGenreInstallateur::Elf;
}

} // namespace

TGenreInstallateur genreDuFichier(const QString &pChemin)
{
    // Only a regular file: opening a pipe or a device put at that name could block or never end.
    if (!QFileInfo(pChemin).isFile())
        return TGenreInstallateur::Inconnu;
    QFile vFichier(pChemin);
    if (!vFichier.open(QIODevice::ReadOnly))
        return TGenreInstallateur::Inconnu;
    const QByteArray vEntete = vFichier.read(TAILLE_LEAD_RPM);

    if (commencePar(vEntete, "#!", 2))
        return TGenreInstallateur::Script;
    if (commencePar(vEntete,
                    "\x7f"
                    "ELF",
                    4))
        return genreDuProgramme(vEntete);
    if (commencePar(vEntete, "!<arch>\n", 8))
        return genreDeLArchive(vEntete);
    if (commencePar(vEntete, "\xed\xab\xee\xdb", 4))
        return vEntete.size() >= TAILLE_LEAD_RPM ? TGenreInstallateur::PaquetRpm : TGenreInstallateur::Inconnu;
    return TGenreInstallateur::Inconnu;
}

const char *nomDuGenre(TGenreInstallateur pGenre)
{
    switch (pGenre) {
    case TGenreInstallateur::Script: return "script";
    case TGenreInstallateur::Elf: return "ELF program";
    case TGenreInstallateur::AppImage: return "AppImage";
    case TGenreInstallateur::PaquetDeb: return "Debian package";
    case TGenreInstallateur::PaquetRpm: return "RPM package";
    case TGenreInstallateur::Inconnu: break;
    }
    return "unknown";
}
