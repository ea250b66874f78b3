#include "Installations.h"

#include "AppImages.h"
#include "BoiteMessage.h"
#include "GenreInstallateur.h"
#include "MessagesCatalogue.h"
#include "NomPaquet.h"
#include "NomTelechargement.h"
#include "PackageKit.h"
#include "PaquetsDesLogiciels.h"
#include "TachesDeFond.h"
#include "Utilitaires.h"
#include "platform/Plateforme.h"
#include "platform/Processus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcInstall)

namespace {

// A package left for the system's own tool: where it is, and what to type in its folder.
QString paquetLaisseALUtilisateur(const QString &pChemin)
{
    return lb_installateurPaquet.arg(QDir::toNativeSeparators(pChemin),
                                     nomTelechargement::commandeDInstallation(pChemin, genreDuFichier(pChemin)));
}

// The package tools judge a package by its name's ending: a name that does not tell the kind (none
// in the address, or a maker's ".exe" on a Debian package) is given the kind's.
QString nommePourLeGenre(const QString &pChemin, TGenreInstallateur pGenre)
{
    const TResultat<QString> vRenomme = nomTelechargement::renommePourLeGenre(pChemin, pGenre);
    if (vRenomme)
        return vRenomme.valeur();
    qCWarning(lcInstall) << "the package keeps its name:" << vRenomme.message();
    return pChemin;
}

} // namespace

TInstallations::TInstallations(QObject *pParent) : QObject(pParent)
{
}

// The watchers are children of this object: destroying them closes their descriptors and stops
// their timers, and nothing waits for the installers.
TInstallations::~TInstallations() = default;

void TInstallations::lance(const TLogicielATelecharger &pLogiciel, const QString &pChemin)
{
    // Only a program or a script is ever run; what it is comes from its content, not its name.
    const TGenreInstallateur vGenre = genreDuFichier(pChemin);
    qCInfo(lcInstall) << "kind of" << pChemin << ":" << nomDuGenre(vGenre);
    switch (vGenre) {
    case TGenreInstallateur::Script:
    case TGenreInstallateur::Elf: break;
    case TGenreInstallateur::AppImage: placeAppImage(pLogiciel, pChemin); return;
    case TGenreInstallateur::PaquetDeb:
    case TGenreInstallateur::PaquetRpm: lancePaquet(pLogiciel, nommePourLeGenre(pChemin, vGenre)); return;
    case TGenreInstallateur::Inconnu:
        signaleRefus(vGenre, pChemin);
        refuse(pLogiciel.xiocd);
        return;
    }

    // Making the file executable and starting it take no time worth a worker: the program is
    // started without waiting for it to run.
    const TReussite vExecutable = plateforme::rendExecutable(pChemin);
    const TResultat<qint64> vLance = vExecutable
                                         ? plateforme::demarreProgramme(pChemin, QFileInfo(pChemin).absolutePath())
                                         : TResultat<qint64>(vExecutable.erreur());

    const QString vXiocd = pLogiciel.xiocd;
    if (!vLance) {
        qCWarning(lcInstall) << "the installer" << pChemin << "cannot start:" << vLance.message();
        refuse(vXiocd);
        return;
    }
    ++FNombreSurveilles;
    QMetaObject::invokeMethod(
        this, [this, vXiocd, vPid = vLance.valeur()] { demarree(vXiocd, vPid); }, Qt::QueuedConnection);
}

void TInstallations::signaleRefus(TGenreInstallateur pGenre, const QString &pChemin)
{
    if (pGenre == TGenreInstallateur::PaquetDeb || pGenre == TGenreInstallateur::PaquetRpm) {
        // Kept, so that the user can hand it to the system's package tool.
        boiteMessage::affiche(boiteMessage::TGenre::Information, paquetLaisseALUtilisateur(pChemin));
        return;
    }
    if (QFileInfo::exists(pChemin) && !QFile::remove(pChemin))
        qCWarning(lcInstall) << "cannot remove" << pChemin;
    boiteMessage::affiche(boiteMessage::TGenre::Erreur, lb_installateurInconnu);
}

void TInstallations::refuse(const QString &pXiocd)
{
    ++FNombreSurveilles;
    // As when it starts, the end is told from the event loop, never from inside this call.
    QMetaObject::invokeMethod(
        this, [this, pXiocd] { terminee(pXiocd, false, -1); }, Qt::QueuedConnection);
}

void TInstallations::placeAppImage(const TLogicielATelecharger &pLogiciel, const QString &pChemin)
{
    ++FNombreSurveilles;
    const QString vXiocd = pLogiciel.xiocd;
    FEnCours[vXiocd] += 1;
    // Told from the event loop, as for an installer, while the copy runs on a worker.
    QMetaObject::invokeMethod(
        this, [this, vXiocd] { Q_EMIT installationDemarree(vXiocd); }, Qt::QueuedConnection);
    lanceEnFond(
        this, [pLogiciel, pChemin] { return appImages::installe(pChemin, pLogiciel); },
        [this, vXiocd](const std::optional<QString> &pErreur) {
            if (pErreur) {
                qCWarning(lcInstall) << "the AppImage of" << vXiocd << "cannot be placed:" << *pErreur;
                const QString vDossier =
                    plateforme::dossierSpecial(plateforme::DossierSpecial::ApplicationsPersonnelles);
                boiteMessage::affiche(boiteMessage::TGenre::Erreur,
                                      lb_appImageNonPlacee.arg(QDir::toNativeSeparators(vDossier)));
            }
            terminee(vXiocd, true, pErreur ? 1 : 0);
        });
}

namespace {

// What the worker learns of a package before anything is asked of PackageKit.
struct TAvantPaquet {
    TReussite entier;
    std::optional<TPaquetLu> paquet;
    bool dejaInstalle = false;
    // Absent from the system: once the hub's own installation succeeds, the package is the
    // program's. One already there, at any version, belongs to whoever installed it, whatever the
    // file claims to be: the hub never offers to remove it.
    bool nouveau = false;
};

} // namespace

void TInstallations::lancePaquet(const TLogicielATelecharger &pLogiciel, const QString &pChemin)
{
    ++FNombreSurveilles;
    const QString vXiocd = pLogiciel.xiocd;
    FEnCours[vXiocd] += 1;
    FPaquetsEnCours.insert(vXiocd, nullptr);
    FPaquetsAnnules.remove(vXiocd);
    QMetaObject::invokeMethod(
        this, [this, vXiocd] { Q_EMIT installationDemarree(vXiocd); }, Qt::QueuedConnection);
    // Reading the package runs dpkg-deb, and the package database is asked: both on a worker.
    lanceEnFond(
        this,
        [pChemin, vXiocd] {
            TAvantPaquet vAvant;
            // A damaged file is told as such here, rather than as whatever the package service
            // would make of it.
            vAvant.entier = verifiePaquetEntier(pChemin);
            if (!vAvant.entier)
                return vAvant;
            vAvant.paquet = lisPaquet(pChemin);
            if (vAvant.paquet) {
                const QString vInstallee = plateforme::versionPaquetInstalle(vAvant.paquet->nom);
                vAvant.dejaInstalle = !vInstallee.isEmpty() && vInstallee == vAvant.paquet->version;
                vAvant.nouveau = vInstallee.isEmpty();
                // Kept before PackageKit is asked: a hub stopped during the installation settles it
                // at its next start.
                if (vAvant.nouveau) {
                    if (const auto vErreur =
                            paquetsDesLogiciels::metEnAttente(vXiocd, vAvant.paquet->nom, vAvant.paquet->version))
                        qCWarning(lcInstall) << "the package of" << vXiocd << "is not kept pending:" << *vErreur;
                }
            }
            return vAvant;
        },
        [this, vXiocd, pChemin](const TAvantPaquet &pAvant) {
            if (!pAvant.entier) {
                qCWarning(lcInstall) << "damaged package" << pChemin << ":" << pAvant.entier.message();
                finPaquet(vXiocd, false, lb_paquetEndommage.arg(QFileInfo(pChemin).fileName()));
                return;
            }
            if (pAvant.dejaInstalle) {
                qCInfo(lcInstall) << "package" << pAvant.paquet->nom << pAvant.paquet->version << "already installed";
                finPaquet(vXiocd, true, lb_paquetDejaInstalle);
                return;
            }
            if (!pAvant.paquet)
                qCWarning(lcInstall) << "no package name in" << pChemin << ": left to PackageKit to judge";
            const QString vNouveau = pAvant.nouveau ? pAvant.paquet->nom : QString();
            TTransactionPaquets::verifieDisponibilite(
                this,
                [this, vXiocd, pChemin, vNouveau](bool pDisponible) {
                    if (!pDisponible) {
                        // Nothing is run: the file stays for the user's own package tool.
                        qCWarning(lcInstall) << "PackageKit is not available:" << pChemin << "left to the user";
                        finPaquet(vXiocd, false, paquetLaisseALUtilisateur(pChemin), vNouveau);
                        return;
                    }
                    demarrePaquet(vXiocd, pChemin, vNouveau);
                },
                FBusPaquets);
        });
}

void TInstallations::demarrePaquet(const QString &pXiocd, const QString &pChemin, const QString &pNouveau)
{
    if (FPaquetsAnnules.remove(pXiocd)) {
        finPaquet(pXiocd, false, lb_paquetAnnule, pNouveau);
        return;
    }
    auto *vTransaction = TTransactionPaquets::installeFichiers({pChemin}, this, FBusPaquets);
    FPaquetsEnCours.insert(pXiocd, vTransaction);
    connect(vTransaction, &TTransactionPaquets::progression, this,
            [this, pXiocd](int pPourcent) { Q_EMIT progressionPaquet(pXiocd, pPourcent); });
    connect(vTransaction, &TTransactionPaquets::etat, this,
            [this, pXiocd](const QString &pTexte) { Q_EMIT etatPaquet(pXiocd, pTexte); });
    connect(vTransaction, &TTransactionPaquets::terminee, this,
            [this, pXiocd, pNouveau](const TTransactionPaquets::TFin &pFin) {
                // "Already installed" from PackageKit is someone else's package: never the program's. A
                // service that left the bus midway may have installed it: settled at the next start.
                const TSuiteEnAttente vSuite = pFin.reussie ? TSuiteEnAttente::Enregistre
                                               : pFin.codeErreur == QLatin1String("service-vanished")
                                                   ? TSuiteEnAttente::Garde
                                                   : TSuiteEnAttente::Oublie;
                finPaquet(pXiocd, pFin.reussie || pFin.dejaInstalle, pFin.message, pNouveau, vSuite);
            });
}

void TInstallations::annuleInstallationPaquet(const QString &pXiocd)
{
    const auto vPaquet = FPaquetsEnCours.constFind(pXiocd);
    if (vPaquet == FPaquetsEnCours.cend())
        return;
    if (*vPaquet)
        (*vPaquet)->annule();
    else
        FPaquetsAnnules.insert(pXiocd);
}

void TInstallations::finPaquet(const QString &pXiocd, bool pReussi, const QString &pMessage, const QString &pNouveau,
                               TSuiteEnAttente pSuite)
{
    if (pNouveau.isEmpty() || pSuite == TSuiteEnAttente::Garde) {
        termineFinPaquet(pXiocd, pReussi, pMessage);
        return;
    }
    // The files are written aside and forced to the disk: not on the window's thread.
    lanceEnFond(
        this,
        [pXiocd, pNouveau, pSuite]() -> std::optional<QString> {
            if (pSuite == TSuiteEnAttente::Enregistre) {
                if (auto vErreur = paquetsDesLogiciels::enregistre(pXiocd, pNouveau))
                    return vErreur;
            }
            return paquetsDesLogiciels::oublieEnAttente(pXiocd);
        },
        [this, pXiocd, pReussi, pMessage](const std::optional<QString> &pErreur) {
            if (pErreur)
                qCWarning(lcInstall) << "the package of" << pXiocd << "is not kept:" << *pErreur;
            termineFinPaquet(pXiocd, pReussi, pMessage);
        });
}

void TInstallations::termineFinPaquet(const QString &pXiocd, bool pReussi, const QString &pMessage)
{
    FPaquetsEnCours.remove(pXiocd);
    FPaquetsAnnules.remove(pXiocd);
    Q_EMIT paquetTermine(pXiocd, pReussi, pMessage);
    terminee(pXiocd, true, pReussi ? 0 : 1);
}

void TInstallations::demarree(const QString &pXiocd, qint64 pPid)
{
    FEnCours[pXiocd] += 1;
    Q_EMIT installationDemarree(pXiocd);
    // Watched only now, so that its end can never be told before its start, however short it ran.
    auto *vFin = new plateforme::TFinDeProcessus(pPid, this);
    connect(vFin, &plateforme::TFinDeProcessus::termine, this, [this, vFin, pXiocd](int pCodeSortie) {
        vFin->deleteLater();
        terminee(pXiocd, true, pCodeSortie);
    });
}

void TInstallations::terminee(const QString &pXiocd, bool pDemarree, int pCodeSortie)
{
    --FNombreSurveilles;
    if (pDemarree && --FEnCours[pXiocd] <= 0)
        FEnCours.remove(pXiocd);
    Q_EMIT installationTerminee(pXiocd, pDemarree, pCodeSortie);
}

const QStringList &TInstallations::nomsDesinstalleur()
{
    static const QStringList NOMS = {QStringLiteral("uninstall"), QStringLiteral("uninstall.sh")};
    return NOMS;
}

QString TInstallations::desinstalleurDe(const QString &pRepertoireProgramFiles)
{
    if (pRepertoireProgramFiles.trimmed().isEmpty())
        return {};
    const QString vProgramme = getCheminLogicielInstalle(pRepertoireProgramFiles);
    const QFileInfo vInfoProgramme(vProgramme);
    if (vProgramme.isEmpty() || !vInfoProgramme.isFile())
        return {};
    // The program's own folder, never the program-files folder itself, where anything may lie:
    // links resolved, so that a folder leading elsewhere is not taken for it.
    const QString vRacine =
        QFileInfo(plateforme::dossierSpecial(plateforme::DossierSpecial::ProgrammesX86)).canonicalFilePath();
    const QString vDossier = QFileInfo(vInfoProgramme.absolutePath()).canonicalFilePath();
    if (vRacine.isEmpty() || vDossier.isEmpty() || !vDossier.startsWith(vRacine + QLatin1Char('/')))
        return {};
    for (const QString &vNom : nomsDesinstalleur()) {
        const QFileInfo vInfo(vDossier + QLatin1Char('/') + vNom);
        if (vInfo.isSymLink() || !vInfo.isFile() || !vInfo.isExecutable())
            continue;
        if (QFileInfo(vInfo.canonicalFilePath()).absolutePath() != vDossier)
            continue;
        const TGenreInstallateur vGenre = genreDuFichier(vInfo.absoluteFilePath());
        if (vGenre != TGenreInstallateur::Script && vGenre != TGenreInstallateur::Elf) {
            qCInfo(lcInstall) << vInfo.absoluteFilePath() << "is no program:" << nomDuGenre(vGenre);
            continue;
        }
        return vInfo.absoluteFilePath();
    }
    return {};
}

bool TInstallations::peutDesinstaller(const TLogicielATelecharger &pLogiciel) const
{
    if (pLogiciel.estLeHub() || estEnCoursDInstallation(pLogiciel.xiocd) ||
        estEnCoursDeDesinstallation(pLogiciel.xiocd))
        return false;
    if (const QString vAppImage = getCheminAppImage(pLogiciel.xiocd);
        !vAppImage.isEmpty() && QFileInfo(vAppImage).isFile())
        return true;
    if (!desinstalleurDe(pLogiciel.repertoireProgramFiles).isEmpty())
        return true;
    return !paquetsDesLogiciels::paquetDe(pLogiciel.xiocd).isEmpty();
}

void TInstallations::desinstalle(const TLogicielATelecharger &pLogiciel)
{
    const QString vXiocd = pLogiciel.xiocd;
    if (!peutDesinstaller(pLogiciel)) {
        qCWarning(lcInstall) << vXiocd << "cannot be uninstalled by the hub";
        QMetaObject::invokeMethod(
            this, [this, vXiocd] { Q_EMIT desinstallationTerminee(vXiocd, false); }, Qt::QueuedConnection);
        return;
    }
    FDesinstallations.insert(vXiocd);
    FMessagesDesinstallation.remove(vXiocd);
    // A program the system's package tool installed goes the same way.
    if (const QString vPaquet = paquetsDesLogiciels::paquetDe(vXiocd); !vPaquet.isEmpty())
        retirePaquet(vXiocd, vPaquet);
    else if (const QString vAppImage = getCheminAppImage(vXiocd); !vAppImage.isEmpty() && QFileInfo(vAppImage).isFile())
        retireAppImage(vXiocd);
    else
        lanceDesinstalleur(vXiocd, desinstalleurDe(pLogiciel.repertoireProgramFiles));
}

void TInstallations::retirePaquet(const QString &pXiocd, const QString &pPaquet)
{
    qCInfo(lcInstall) << "package" << pPaquet << "of" << pXiocd << "handed to PackageKit for removal";
    auto *vTransaction = TTransactionPaquets::retirePaquet(pPaquet, this, FBusPaquets);
    connect(vTransaction, &TTransactionPaquets::terminee, this,
            [this, pXiocd, pPaquet](const TTransactionPaquets::TFin &pFin) {
                if (!pFin.reussie) {
                    qCWarning(lcInstall) << "package" << pPaquet << "not removed:" << pFin.codeErreur;
                    FMessagesDesinstallation.insert(pXiocd, pFin.message);
                    desinstallationFinie(pXiocd, false);
                    return;
                }
                // Gone from the system: the program is no longer known by a package. The file is
                // written aside and forced to the disk, on a worker.
                lanceEnFond(
                    this, [pXiocd] { return paquetsDesLogiciels::oublie(pXiocd); },
                    [this, pXiocd](const std::optional<QString> &pErreur) {
                        if (pErreur)
                            qCWarning(lcInstall) << "the package of" << pXiocd << "is not forgotten:" << *pErreur;
                        desinstallationFinie(pXiocd, true);
                    });
            });
}

void TInstallations::retireAppImage(const QString &pXiocd)
{
    lanceEnFond(
        this, [pXiocd] { return appImages::retire(pXiocd); },
        [this, pXiocd](const std::optional<QString> &pErreur) {
            if (pErreur)
                qCWarning(lcInstall) << "the AppImage of" << pXiocd << "cannot be removed:" << *pErreur;
            desinstallationFinie(pXiocd, !pErreur);
        });
}

namespace {

// The uninstaller runs with the user's rights: only when nobody else could have put or changed it,
// and then that very file, whatever its name leads to by the time it starts.
TResultat<qint64> demarreDesinstalleur(const QString &pDesinstalleur)
{
    const TResultat<plateforme::TProgrammeVerifie> vProgramme = plateforme::TProgrammeVerifie::ouvre(
        plateforme::dossierSpecial(plateforme::DossierSpecial::ProgrammesX86), pDesinstalleur);
    if (!vProgramme)
        return vProgramme.erreur();
    return vProgramme->demarre();
}

} // namespace

void TInstallations::lanceDesinstalleur(const QString &pXiocd, const QString &pDesinstalleur)
{
    const TResultat<qint64> vLance = demarreDesinstalleur(pDesinstalleur);
    if (!vLance) {
        qCWarning(lcInstall) << "the uninstaller" << pDesinstalleur << "cannot start:" << vLance.message();
        if (vLance.erreur().motDeStatut == QLatin1String(plateforme::MOT_PROGRAMME_NON_SUR))
            FMessagesDesinstallation.insert(pXiocd, lb_programmeNonSur.arg(QDir::toNativeSeparators(pDesinstalleur)));
        QMetaObject::invokeMethod(
            this, [this, pXiocd] { desinstallationFinie(pXiocd, false); }, Qt::QueuedConnection);
        return;
    }
    qCInfo(lcInstall) << "uninstaller of" << pXiocd << "started:" << pDesinstalleur;
    auto *vFin = new plateforme::TFinDeProcessus(vLance.valeur(), this);
    connect(vFin, &plateforme::TFinDeProcessus::termine, this, [this, vFin, pXiocd](int pCodeSortie) {
        vFin->deleteLater();
        qCInfo(lcInstall) << "uninstaller of" << pXiocd << "ended with" << pCodeSortie;
        desinstallationFinie(pXiocd, pCodeSortie == 0);
    });
}

void TInstallations::desinstallationFinie(const QString &pXiocd, bool pReussie)
{
    FDesinstallations.remove(pXiocd);
    Q_EMIT desinstallationTerminee(pXiocd, pReussie);
}
