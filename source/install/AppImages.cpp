#include "AppImages.h"

#include "EcritureAtomique.h"
#include "Http.h"
#include "Utilitaires.h"
#include "platform/Plateforme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPainter>
#include <QUrl>

Q_DECLARE_LOGGING_CATEGORY(lcInstall)

namespace appImages {

namespace {

// Read and written in pieces: an AppImage may weigh hundreds of megabytes.
constexpr qint64 TAILLE_BLOC = 1 << 20;

constexpr QFileDevice::Permissions DROITS_PROGRAMME =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions DROITS_TEXTE =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// A value of the entry holds one line; its backslashes are escaped.
QString valeurEntree(QString pTexte)
{
    for (QChar &vCaractere : pTexte)
        if (vCaractere.category() == QChar::Other_Control)
            vCaractere = QLatin1Char(' ');
    return pTexte.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

// The program as the one argument of Exec: quoted, with the characters special inside quotes
// escaped, "%" doubled as field codes require.
QString argumentExec(const QString &pChemin)
{
    QString vArgument;
    for (const QChar vCaractere : pChemin) {
        if (vCaractere == QLatin1Char('"') || vCaractere == QLatin1Char('`') || vCaractere == QLatin1Char('$') ||
            vCaractere == QLatin1Char('\\'))
            vArgument += QLatin1Char('\\');
        vArgument += vCaractere;
    }
    vArgument.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + vArgument + QLatin1Char('"');
}

// The atomic writer replaces the file a link at the name leads to, wherever that is: a link at one
// of the program's names goes first, so that what is written is the program's own file.
std::optional<QString> retireLien(const QString &pChemin)
{
    if (!QFileInfo(pChemin).isSymLink() || QFile::remove(pChemin))
        return std::nullopt;
    return QStringLiteral("a link at %1 cannot be removed").arg(pChemin);
}

std::optional<QString> ecritSansLien(const QString &pChemin, const QByteArray &pContenu)
{
    if (auto vErreur = retireLien(pChemin))
        return vErreur;
    return TEcritureAtomique::ecritFichier(pChemin, pContenu, DROITS_TEXTE);
}

// A picture whose pixels would take more memory than any icon needs is refused.
constexpr int LIMITE_DECODAGE_MO = 256;
constexpr qint64 TAILLE_MAX_IMAGE_ICONE = 20LL * 1024 * 1024;

QImage decode(QIODevice *pSource)
{
    QImageReader vLecteur(pSource);
    vLecteur.setAllocationLimit(LIMITE_DECODAGE_MO);
    return vLecteur.read();
}

// The catalogue's picture at pUrl: the copy the hub folder keeps of the pictures it showed, else
// the network. Null when neither gives a picture.
QImage imageDuCatalogue(const QString &pUrl)
{
    const QUrl vUrl(pUrl);
    if (pUrl.isEmpty() || !vUrl.isValid())
        return {};
    if (const QString vCache = getCheminImageCache(getNomFichierCacheImage(pUrl)); !vCache.isEmpty()) {
        QFile vFichier(vCache);
        if (vFichier.open(QIODevice::ReadOnly))
            if (QImage vImage = decode(&vFichier); !vImage.isNull())
                return vImage;
    }
    if (vUrl.scheme() != QLatin1String("http") && vUrl.scheme() != QLatin1String("https"))
        return {};
    http::TOptions vOptions;
    vOptions.tailleMax = TAILLE_MAX_IMAGE_ICONE;
    vOptions.accept = "image/*";
    const TResultat<http::TReponse> vReponse = http::get(vUrl, vOptions);
    if (!vReponse || vReponse->corps.isEmpty()) {
        qCInfo(lcInstall) << "no icon picture at" << pUrl << ":" << vReponse.message();
        return {};
    }
    QBuffer vTampon;
    vTampon.setData(vReponse->corps);
    vTampon.open(QIODevice::ReadOnly);
    return decode(&vTampon);
}

// The picture fitted and centred in a transparent square, as the icon themes want it: a PNG.
QByteArray pngIcone(const QImage &pImage)
{
    const QSize vCote(TAILLE_ICONE, TAILLE_ICONE);
    const QImage vAjustee = pImage.scaled(vCote, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage vIcone(vCote, QImage::Format_ARGB32);
    vIcone.fill(Qt::transparent);
    QPainter vPeintre(&vIcone);
    vPeintre.drawImage((TAILLE_ICONE - vAjustee.width()) / 2, (TAILLE_ICONE - vAjustee.height()) / 2, vAjustee);
    vPeintre.end();
    QByteArray vOctets;
    QBuffer vTampon(&vOctets);
    vTampon.open(QIODevice::WriteOnly);
    if (!vIcone.save(&vTampon, "PNG"))
        return {};
    return vOctets;
}

// Writes pLogiciel's icon; true when the theme holds one for it afterwards (this release's, or
// the previous one's when the picture cannot be had now).
bool placeIcone(const TLogicielATelecharger &pLogiciel)
{
    const QString vChemin = cheminIcone(pLogiciel.xiocd);
    if (vChemin.isEmpty())
        return false;
    const QImage vImage = imageDuCatalogue(pLogiciel.urlIcone);
    const QByteArray vPng = vImage.isNull() ? QByteArray() : pngIcone(vImage);
    if (vPng.isEmpty())
        return QFileInfo(vChemin).isFile();
    if (!QDir().mkpath(QFileInfo(vChemin).absolutePath())) {
        qCWarning(lcInstall) << "cannot create the folder of" << vChemin;
        return QFileInfo(vChemin).isFile();
    }
    if (auto vErreur = ecritSansLien(vChemin, vPng)) {
        qCWarning(lcInstall) << "icon not written:" << *vErreur;
        return QFileInfo(vChemin).isFile();
    }
    return true;
}

std::optional<QString> copie(const QString &pSource, const QString &pDestination)
{
    QFile vSource(pSource);
    if (!vSource.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(pSource, vSource.errorString());
    if (auto vErreur = retireLien(pDestination))
        return vErreur;
    TEcritureAtomique vCopie(pDestination, DROITS_PROGRAMME);
    QByteArray vBloc(TAILLE_BLOC, Qt::Uninitialized);
    for (;;) {
        const qint64 vLus = vSource.read(vBloc.data(), vBloc.size());
        if (vLus < 0) {
            vCopie.annule(QStringLiteral("cannot read %1: %2").arg(pSource, vSource.errorString()));
            break;
        }
        if (vLus == 0 || !vCopie.ecrit(vBloc.constData(), vLus))
            break;
    }
    return vCopie.valide();
}

} // namespace

QString cheminEntreeBureau(const QString &pXiocd)
{
    if (getCheminAppImage(pXiocd).isEmpty())
        return {};
    const QString vDonnees = plateforme::dossierSpecial(plateforme::DossierSpecial::DonneesApplication);
    return vDonnees + QStringLiteral("/applications/com.zelvo.") + pXiocd + QStringLiteral(".desktop");
}

QString nomIcone(const QString &pXiocd)
{
    return QStringLiteral("com.zelvo.") + pXiocd;
}

QString cheminIcone(const QString &pXiocd)
{
    if (getCheminAppImage(pXiocd).isEmpty())
        return {};
    const QString vDonnees = plateforme::dossierSpecial(plateforme::DossierSpecial::DonneesApplication);
    return vDonnees + QStringLiteral("/icons/hicolor/%1x%1/apps/").arg(TAILLE_ICONE) + nomIcone(pXiocd) +
           QStringLiteral(".png");
}

QByteArray contenuEntreeBureau(const QString &pNom, const QString &pCheminAppImage, const QString &pIcone)
{
    QString vEntree = QStringLiteral("[Desktop Entry]\nType=Application\n");
    vEntree += QStringLiteral("Name=") + valeurEntree(pNom) + QLatin1Char('\n');
    vEntree += QStringLiteral("Exec=") + valeurEntree(argumentExec(pCheminAppImage)) + QLatin1Char('\n');
    vEntree += QStringLiteral("TryExec=") + valeurEntree(pCheminAppImage) + QLatin1Char('\n');
    if (!pIcone.isEmpty())
        vEntree += QStringLiteral("Icon=") + valeurEntree(pIcone) + QLatin1Char('\n');
    vEntree += QStringLiteral("Terminal=false\nCategories=Utility;\n");
    return vEntree.toUtf8();
}

std::optional<QString> installe(const QString &pSource, const TLogicielATelecharger &pLogiciel)
{
    const QString vCible = getCheminAppImage(pLogiciel.xiocd);
    const QString vEntree = cheminEntreeBureau(pLogiciel.xiocd);
    if (vCible.isEmpty() || vEntree.isEmpty())
        return QStringLiteral("the code %1 cannot name a file").arg(pLogiciel.xiocd);
    // The programs' folder is made writable by the user alone, whatever the mask: "Open" starts
    // nothing from a folder others may write.
    const QString vApplications = QFileInfo(vCible).absolutePath();
    const bool vNouveau = !QFileInfo::exists(vApplications);
    for (const QString &vDossier : {vApplications, QFileInfo(vEntree).absolutePath()})
        if (!QDir().mkpath(vDossier))
            return QStringLiteral("cannot create %1").arg(vDossier);
    if (vNouveau && !QFile::setPermissions(vApplications, DROITS_PROGRAMME))
        return QStringLiteral("cannot set the rights of %1").arg(vApplications);

    if (auto vErreur = copie(pSource, vCible))
        return vErreur;
    // Without a version the program would not count as installed.
    const QString vVersion = pLogiciel.version.isEmpty() ? QStringLiteral("0.0.0.0") : pLogiciel.version;
    if (auto vErreur = ecritSansLien(vCible + QStringLiteral(".version"), vVersion.toUtf8() + '\n'))
        return vErreur;
    const QString vNom = pLogiciel.nom.trimmed().isEmpty() ? pLogiciel.xiocd : pLogiciel.nom.trimmed();
    // The icon before the entry that names it: the desktop never looks for a file not there yet.
    const QString vIcone = placeIcone(pLogiciel) ? nomIcone(pLogiciel.xiocd) : QString();
    if (auto vErreur = ecritSansLien(vEntree, contenuEntreeBureau(vNom, vCible, vIcone)))
        return vErreur;
    qCInfo(lcInstall) << "AppImage of" << pLogiciel.xiocd << vVersion << "placed at" << vCible;
    return std::nullopt;
}

std::optional<QString> retire(const QString &pXiocd)
{
    const QString vAppImage = getCheminAppImage(pXiocd);
    if (vAppImage.isEmpty())
        return QStringLiteral("the code %1 cannot name a file").arg(pXiocd);
    // The program first: while it stays, the rest still describes it; once it is gone, what is
    // left would only show a dead entry.
    const QStringList vFichiers = {vAppImage, vAppImage + QStringLiteral(".version"), cheminEntreeBureau(pXiocd),
                                   cheminIcone(pXiocd)};
    for (const QString &vFichier : vFichiers) {
        const QFileInfo vInfo(vFichier);
        if (!vInfo.exists() && !vInfo.isSymLink())
            continue;
        QFile vASupprimer(vFichier);
        if (!vASupprimer.remove())
            return QStringLiteral("cannot remove %1: %2").arg(vFichier, vASupprimer.errorString());
    }
    qCInfo(lcInstall) << "AppImage of" << pXiocd << "removed";
    return std::nullopt;
}

} // namespace appImages
