#include "AppImages.h"

#include "EcritureAtomique.h"
#include "Utilitaires.h"
#include "platform/Plateforme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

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

std::optional<QString> copie(const QString &pSource, const QString &pDestination)
{
    QFile vSource(pSource);
    if (!vSource.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(pSource, vSource.errorString());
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

QByteArray contenuEntreeBureau(const QString &pNom, const QString &pCheminAppImage)
{
    QString vEntree = QStringLiteral("[Desktop Entry]\nType=Application\n");
    vEntree += QStringLiteral("Name=") + valeurEntree(pNom) + QLatin1Char('\n');
    vEntree += QStringLiteral("Exec=") + valeurEntree(argumentExec(pCheminAppImage)) + QLatin1Char('\n');
    vEntree += QStringLiteral("TryExec=") + valeurEntree(pCheminAppImage) + QLatin1Char('\n');
    vEntree += QStringLiteral("Terminal=false\nCategories=Utility;\n");
    return vEntree.toUtf8();
}

std::optional<QString> installe(const QString &pSource, const TLogicielATelecharger &pLogiciel)
{
    const QString vCible = getCheminAppImage(pLogiciel.xiocd);
    const QString vEntree = cheminEntreeBureau(pLogiciel.xiocd);
    if (vCible.isEmpty() || vEntree.isEmpty())
        return QStringLiteral("the code %1 cannot name a file").arg(pLogiciel.xiocd);
    for (const QString &vDossier : {QFileInfo(vCible).absolutePath(), QFileInfo(vEntree).absolutePath()})
        if (!QDir().mkpath(vDossier))
            return QStringLiteral("cannot create %1").arg(vDossier);

    if (auto vErreur = copie(pSource, vCible))
        return vErreur;
    // Without a version the program would not count as installed.
    const QString vVersion = pLogiciel.version.isEmpty() ? QStringLiteral("0.0.0.0") : pLogiciel.version;
    if (auto vErreur = TEcritureAtomique::ecritFichier(vCible + QStringLiteral(".version"), vVersion.toUtf8() + '\n',
                                                       DROITS_TEXTE))
        return vErreur;
    const QString vNom = pLogiciel.nom.trimmed().isEmpty() ? pLogiciel.xiocd : pLogiciel.nom.trimmed();
    if (auto vErreur = TEcritureAtomique::ecritFichier(vEntree, contenuEntreeBureau(vNom, vCible), DROITS_TEXTE))
        return vErreur;
    qCInfo(lcInstall) << "AppImage of" << pLogiciel.xiocd << vVersion << "placed at" << vCible;
    return std::nullopt;
}

} // namespace appImages
