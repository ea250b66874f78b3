// The demo cloud account service: answers the hub's remote methods from an SQLite database.
//
//   zelvo-cloud-demo --base comptes.db [--seed seed.json] [--port 0] [--fichier-port port.txt]
//                    [--boite-envoi outbox.txt] [--utilisateur U] [--mot-de-passe P]
//                    [--certificat cert.pem --cle key.pem]   (HTTPS)
//   zelvo-cloud-demo --base comptes.db --bloque demo@zelvo.example     (or --debloque)
//   zelvo-cloud-demo --base comptes.db --profil-hub demo@zelvo.example
//       writes the hub's stored account and a session of this account into the user's Zelvo
//       folder (XDG_DATA_HOME), as an earlier sign-in leaves them, then exits

#include "BaseComptes.h"
#include "IdentifiantsCloud.h"
#include "LoginUser.h"
#include "ServiceCloudDemo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>

namespace {

// Adds the seed's accounts that the database does not have yet. Each account is an object with
// the TClient field names and "motDePasse".
// The hub's store written by the hub's own code, so that its next start signs in directly.
int ecritProfilHub(TBaseComptes &pBase, const QString &pMail)
{
    // The account is looked up by mail first. An unknown mail ends the command with status 1
    // before the hub's profile is opened or written.
    const auto vCompte = pBase.compte(pMail);
    if (!vCompte) {
        std::fprintf(stderr, "no such account: %s\n", qPrintable(pMail));
        return 1;
    }
    TLoginUser vLogin(QStringLiteral("ZELVOORLIMO"), QStringLiteral("Zelvo Digital Tools Hub"), 0, 0, 0, 0, QString(),
                      1, nullptr);
    // If the hub's profile cannot be opened, nothing is written and the command exits with status
    // 1.
    if (!vLogin.profilOuvert()) {
        std::fprintf(stderr, "the hub's profile cannot be written\n");
        return 1;
    }
    // The stored client is a copy of the database account, marked valid. The software record's
    // Serie takes a new session of this account from the base.
    vLogin.clientLocal()->assign(vCompte->client);
    vLogin.clientLocal()->Valide = true;
    vLogin.logicielLocal()->Serie = pBase.nouvelleSession(pMail);
    // The local information is saved first and the client JSON second. Only the second save's
    // result decides the exit status.
    vLogin.enregistrementInformationsLocales();
    return vLogin.saveClientLogicielToJson(*vLogin.clientLocal()) ? 0 : 1;
}

bool chargeSeed(TBaseComptes &pBase, const QString &pFichier)
{
    // An unreadable seed file makes main stop with status 1, before the service starts.
    QFile vFichier(pFichier);
    if (!vFichier.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "seed file cannot be read: %s\n", qPrintable(pFichier));
        return false;
    }
    // A document that is not valid JSON, or not an object, gives an empty array here. The isObject
    // check below then rejects it.
    const QJsonDocument vDocument = QJsonDocument::fromJson(vFichier.readAll());
    const QJsonArray vComptes = vDocument.object().value(QLatin1String("comptes")).toArray();
    if (!vDocument.isObject()) {
        std::fprintf(stderr, "seed file is not a JSON object: %s\n", qPrintable(pFichier));
        return false;
    }
    for (const QJsonValue &vValeur : vComptes) {
        const QJsonObject vObjet = vValeur.toObject();
        TClient vClient;
        // Only fields that champsClient pairs with a text member are copied, each under its own
        // name. A field missing from the entry becomes an empty string.
        for (const TChampClient &vChamp : champsClient()) {
            if (vChamp.texte)
                vClient.*vChamp.texte = vObjet.value(QLatin1String(vChamp.nom)).toString();
        }
        // Entries without a mail, and mails already in the database, are skipped. Loading the same
        // seed twice therefore adds nothing and leaves existing passwords and blocks as they are.
        if (vClient.Mail.isEmpty() || pBase.compte(vClient.Mail))
            continue;
        pBase.ajouteCompte(vClient, vObjet.value(QLatin1String("motDePasse")).toString());
        // An entry with "bloque": true is added and then marked blocked at once.
        if (vObjet.value(QLatin1String("bloque")).toBool())
            pBase.bloque(vClient.Mail, true);
    }
    // True even when every entry was skipped; only an unreadable or non-object file is a failure.
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication vApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelvo-cloud-demo"));

    QCommandLineParser vOptions;
    vOptions.setApplicationDescription(QStringLiteral("Demo cloud account service for the Zelvo hub"));
    vOptions.addHelpOption();
    const QCommandLineOption vBase(QStringLiteral("base"), QStringLiteral("SQLite database file"),
                                   QStringLiteral("file"));
    const QCommandLineOption vSeed(QStringLiteral("seed"), QStringLiteral("JSON file of accounts to add"),
                                   QStringLiteral("file"));
    const QCommandLineOption vPort(QStringLiteral("port"), QStringLiteral("port on 127.0.0.1 (0: a free one)"),
                                   QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption vFichierPort(QStringLiteral("fichier-port"), QStringLiteral("file to write the port into"),
                                          QStringLiteral("file"));
    const QCommandLineOption vBoite(QStringLiteral("boite-envoi"),
                                    QStringLiteral("file the reset mails are appended to"), QStringLiteral("file"));
    const QCommandLineOption vUtilisateur(QStringLiteral("utilisateur"), QStringLiteral("service user name"),
                                          QStringLiteral("name"), QString::fromUtf8(ZELVO_CLOUD_USER));
    const QCommandLineOption vMotDePasse(QStringLiteral("mot-de-passe"), QStringLiteral("service password"),
                                         QStringLiteral("password"), QString::fromUtf8(ZELVO_CLOUD_PASSWORD));
    const QCommandLineOption vBloque(QStringLiteral("bloque"), QStringLiteral("mark an account blocked, then exit"),
                                     QStringLiteral("e-mail"));
    const QCommandLineOption vDebloque(QStringLiteral("debloque"), QStringLiteral("unblock an account, then exit"),
                                       QStringLiteral("e-mail"));
    const QCommandLineOption vProfilHub(
        QStringLiteral("profil-hub"),
        QStringLiteral("write the hub's profile and a session of this account, then exit"), QStringLiteral("e-mail"));
    const QCommandLineOption vCertificat(QStringLiteral("certificat"), QStringLiteral("PEM certificate: serve HTTPS"),
                                         QStringLiteral("file"));
    const QCommandLineOption vCle(QStringLiteral("cle"), QStringLiteral("PEM RSA key of the certificate"),
                                  QStringLiteral("file"));
    vOptions.addOptions({vBase, vSeed, vPort, vFichierPort, vBoite, vUtilisateur, vMotDePasse, vBloque, vDebloque,
                         vProfilHub, vCertificat, vCle});
    // process answers --help itself and ends the program on an unknown option.
    vOptions.process(vApplication);

    // Usage errors exit with status 2, and failures while running exit with status 1.
    if (!vOptions.isSet(vBase)) {
        std::fprintf(stderr, "--base is required\n");
        return 2;
    }
    TBaseComptes vComptes;
    if (!vComptes.ouvre(vOptions.value(vBase))) {
        std::fprintf(stderr, "database cannot be opened: %s\n", qPrintable(vComptes.erreur()));
        return 1;
    }
    // Blocking runs before the seed is loaded, so only accounts already in the database can
    // change. When both options are given, --bloque wins.
    if (vOptions.isSet(vBloque) || vOptions.isSet(vDebloque)) {
        const bool vBloquer = vOptions.isSet(vBloque);
        const QString vMail = vOptions.value(vBloquer ? vBloque : vDebloque);
        if (!vComptes.bloque(vMail, vBloquer)) {
            std::fprintf(stderr, "no such account: %s\n", qPrintable(vMail));
            return 1;
        }
        return 0;
    }
    // The seed is loaded before --profil-hub, so an account added by the seed can get its hub
    // profile in the same run.
    if (vOptions.isSet(vSeed) && !chargeSeed(vComptes, vOptions.value(vSeed)))
        return 1;
    if (vOptions.isSet(vProfilHub))
        return ecritProfilHub(vComptes, vOptions.value(vProfilHub));

    // The service keeps a reference to vComptes, which lives until main returns.
    TServiceCloudDemo vService(vComptes,
                               {vOptions.value(vUtilisateur), vOptions.value(vMotDePasse), vOptions.value(vBoite)});
    // TLS is turned on before demarre, as activeTls requires. --cle without --certificat is
    // ignored.
    if (vOptions.isSet(vCertificat) && !vService.activeTls(vOptions.value(vCertificat), vOptions.value(vCle))) {
        std::fprintf(stderr, "certificate or key cannot be read\n");
        return 1;
    }
    bool vPortValide = false;
    // toUInt rejects text that is not a number. "70000" passes toUInt but fails the range check,
    // with status 2.
    const uint vPortDemande = vOptions.value(vPort).toUInt(&vPortValide);
    if (!vPortValide || vPortDemande > 65535) {
        std::fprintf(stderr, "invalid port\n");
        return 2;
    }
    // A requested port of 0 lets the system choose a port. vPortObtenu is the port actually bound,
    // and 0 means listening failed.
    const quint16 vPortObtenu = vService.demarre(quint16(vPortDemande));
    if (vPortObtenu == 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", vPortDemande);
        return 1;
    }
    if (vOptions.isSet(vFichierPort)) {
        // Written whole or not at all: a script waiting for it never reads half a number.
        QSaveFile vFichier(vOptions.value(vFichierPort));
        // write returns a negative count on failure. commit replaces the file only when every step
        // succeeded.
        if (!vFichier.open(QIODevice::WriteOnly) || vFichier.write(QByteArray::number(vPortObtenu) + '\n') < 0 ||
            !vFichier.commit()) {
            std::fprintf(stderr, "port file cannot be written\n");
            return 1;
        }
    }
    // The address is flushed at once, so a script reading stdout through a pipe sees it before the
    // event loop starts waiting.
    std::printf("Zelvo demo cloud service on %s\n", qPrintable(vService.adresse()));
    std::fflush(stdout);
    // Requests are served until the process is stopped, and the event loop's exit code becomes
    // main's.
    return vApplication.exec();
}
