// zelvo-demo-distribution: the demo distribution server of the hub.
//
//   zelvo-demo-distribution --dossier FOLDER [--port N] [--certificat CERT.pem --cle KEY.pem]
//                           [--service-compte URL] [--fin-avec-entree]
//
// Listens on 127.0.0.1 (port 0 or absent: a free port) and prints its base address on the first
// line of its standard output, then serves until it is stopped (SIGTERM or Ctrl+C). --service-compte
// names the demo cloud service, where the links of its mails under "/logiciel/" are sent on.
#include "ServeurDistribution.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslKey>
#include <QSocketNotifier>
#include <QTextStream>
#include <QUrl>

#include <unistd.h>

namespace {

// Loads the HTTPS identity. It takes the first certificate of the PEM file and a private key read
// as EC first, then as RSA. The server is configured only once both have loaded; on any failure
// pErreur is set and false is returned.
bool chargeTls(TServeurDistribution &pServeur, const QString &pCertificat, const QString &pCle, QString &pErreur)
{
    // A PEM file may hold a chain, but only its first certificate is given to sslSetup.
    const QList<QSslCertificate> vCertificats = QSslCertificate::fromPath(pCertificat, QSsl::Pem);
    if (vCertificats.isEmpty()) {
        pErreur = QStringLiteral("no certificate in %1").arg(pCertificat);
        return false;
    }
    QFile vFichierCle(pCle);
    if (!vFichierCle.open(QIODevice::ReadOnly)) {
        pErreur = QStringLiteral("cannot read %1").arg(pCle);
        return false;
    }
    const QByteArray vPem = vFichierCle.readAll();
    // The key is read with no passphrase, and a null result means the PEM is not of that
    // algorithm, so RSA is tried next.
    QSslKey vCle(vPem, QSsl::Ec);
    if (vCle.isNull())
        vCle = QSslKey(vPem, QSsl::Rsa);
    if (vCle.isNull()) {
        pErreur = QStringLiteral("no EC or RSA private key in %1").arg(pCle);
        return false;
    }
    pServeur.sslSetup(vCertificats.constFirst(), vCle);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication vApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelvo-demo-distribution"));

    QCommandLineParser vParser;
    vParser.setApplicationDescription(QStringLiteral("Demo distribution server of the Zelvo hub (127.0.0.1 only)."));
    vParser.addHelpOption();
    const QCommandLineOption vDossier(QStringLiteral("dossier"), QStringLiteral("Folder to serve."),
                                      QStringLiteral("folder"));
    const QCommandLineOption vPort(QStringLiteral("port"), QStringLiteral("Port (0: a free one)."),
                                   QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption vCertificat(QStringLiteral("certificat"), QStringLiteral("PEM certificate: serve HTTPS."),
                                         QStringLiteral("file"));
    const QCommandLineOption vCle(QStringLiteral("cle"), QStringLiteral("PEM private key of the certificate."),
                                  QStringLiteral("file"));
    const QCommandLineOption vServiceCompte(QStringLiteral("service-compte"),
                                            QStringLiteral("Base address of the account service the links of its "
                                                           "mails are sent on to."),
                                            QStringLiteral("url"));
    const QCommandLineOption vFinAvecEntree(QStringLiteral("fin-avec-entree"),
                                            QStringLiteral("Stop when the standard input closes (the caller ended)."));
    vParser.addOptions({vDossier, vPort, vCertificat, vCle, vServiceCompte, vFinAvecEntree});
    // process handles --help and bad options itself, ending the program before the checks below
    // run.
    vParser.process(vApplication);

    QTextStream vErreurs(stderr);
    const QString vRacine = vParser.value(vDossier);
    // Usage errors end with code 2; only a failure to listen ends with code 1.
    if (vRacine.isEmpty() || !QFileInfo(vRacine).isDir()) {
        vErreurs << "--dossier must name an existing folder" << Qt::endl;
        return 2;
    }
    bool vPortOk = false;
    // toUInt fails on signs and non-numbers; the default "0" lets listen pick a free port.
    const uint vNumeroPort = vParser.value(vPort).toUInt(&vPortOk);
    if (!vPortOk || vNumeroPort > 65535) {
        vErreurs << "--port must be a number from 0 to 65535" << Qt::endl;
        return 2;
    }

    TServeurDistribution vServeur(vRacine);
    if (vParser.isSet(vServiceCompte)) {
        const QUrl vAdresse(vParser.value(vServiceCompte), QUrl::StrictMode);
        if (!vAdresse.isValid() ||
            (vAdresse.scheme() != QLatin1String("http") && vAdresse.scheme() != QLatin1String("https"))) {
            vErreurs << "--service-compte must be an http(s) address" << Qt::endl;
            return 2;
        }
        vServeur.setUrlServiceCompte(vAdresse.toString(QUrl::StripTrailingSlash));
    }
    const bool vHttps = vParser.isSet(vCertificat);
    if (vHttps) {
        QString vErreur;
        // A missing --cle leaves vErreur empty, so the generic message is printed; a chargeTls
        // failure prints its own message instead.
        if (!vParser.isSet(vCle) || !chargeTls(vServeur, vParser.value(vCertificat), vParser.value(vCle), vErreur)) {
            vErreurs << (vErreur.isEmpty() ? QStringLiteral("--certificat needs --cle") : vErreur) << Qt::endl;
            return 2;
        }
    }
    const quint16 vEcoute = vServeur.listen(QHostAddress::LocalHost, static_cast<quint16>(vNumeroPort));
    if (vEcoute == 0) {
        vErreurs << "cannot listen on 127.0.0.1:" << vNumeroPort << Qt::endl;
        return 1;
    }
    const QString vUrl = QStringLiteral("%1://127.0.0.1:%2").arg(vHttps ? "https" : "http").arg(vEcoute);
    // The base address can only be known after listen. It is set before the first line is printed,
    // so feeds served after the caller reads that line already carry it.
    vServeur.setUrlBase(vUrl);
    QTextStream(stdout) << vUrl << Qt::endl;

    // A test that crashes leaves no server behind: its end closes our standard input.
    QSocketNotifier vEntree(STDIN_FILENO, QSocketNotifier::Read);
    // The notifier always exists, but it only watches standard input when --fin-avec-entree is
    // given.
    vEntree.setEnabled(vParser.isSet(vFinAvecEntree));
    QObject::connect(&vEntree, &QSocketNotifier::activated, &vApplication, [&vEntree] {
        char vTampon[256];
        // Anything written to standard input is read and discarded. A read of 0 (end of input, the
        // caller closed it or ended) or -1 (error) disables the notifier, so it does not fire
        // again at end of file, and then quits the event loop.
        const ssize_t vLus = ::read(STDIN_FILENO, vTampon, sizeof vTampon);
        if (vLus <= 0) {
            vEntree.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    // exec runs until quit() or a stop signal, and returns the program's exit code.
    return QCoreApplication::exec();
}
