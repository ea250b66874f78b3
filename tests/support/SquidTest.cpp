#include "SquidTest.h"

#include "ProxyTest.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace {

const QString CONFIGURATION_DEBIAN = QStringLiteral("/etc/squid/squid.conf");
// The package's helper that checks basic credentials against an htpasswd file.
const QString AIDE_NCSA = QStringLiteral("/usr/lib/squid/basic_ncsa_auth");

QString programme()
{
    return QStandardPaths::findExecutable(
        QStringLiteral("squid"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")});
}

bool ecrit(const QString &pChemin, const QByteArray &pContenu)
{
    QFile vFichier(pChemin);
    return vFichier.open(QIODevice::WriteOnly) && vFichier.write(pContenu) == pContenu.size();
}

// An htpasswd line as Apache's tool makes it (MD5, "apr1"), which the helper reads.
QByteArray ligneHtpasswd(const QString &pUtilisateur, const QString &pMotDePasse)
{
    QProcess vOpenssl;
    vOpenssl.start(QStringLiteral("openssl"),
                   {QStringLiteral("passwd"), QStringLiteral("-apr1"), QStringLiteral("-stdin")});
    vOpenssl.write(pMotDePasse.toUtf8() + '\n');
    vOpenssl.closeWriteChannel();
    if (!vOpenssl.waitForFinished(10000) || vOpenssl.exitCode() != 0)
        return {};
    const QByteArray vEmpreinte = vOpenssl.readAllStandardOutput().trimmed();
    return vEmpreinte.startsWith("$apr1$") ? pUtilisateur.toUtf8() + ':' + vEmpreinte + '\n' : QByteArray();
}

} // namespace

TSquidTest::~TSquidTest()
{
    if (FProcessus.state() != QProcess::NotRunning) {
        FProcessus.terminate();
        if (!FProcessus.waitForFinished(5000)) {
            FProcessus.kill();
            FProcessus.waitForFinished(3000);
        }
    }
}

QString TSquidTest::absent()
{
    if (programme().isEmpty())
        return QStringLiteral("squid is not installed (Debian package squid)");
    if (!QFileInfo(CONFIGURATION_DEBIAN).isReadable())
        return QStringLiteral("squid's configuration %1 cannot be read").arg(CONFIGURATION_DEBIAN);
    if (!QFileInfo(AIDE_NCSA).isExecutable())
        return QStringLiteral("squid's helper %1 is missing").arg(AIDE_NCSA);
    return {};
}

bool TSquidTest::demarre(const QList<quint16> &pPortsTls, const QString &pUtilisateur, const QString &pMotDePasse)
{
    if (!FDossier.isValid() || !absent().isEmpty())
        return false;
    // Started as root, squid works as the package's user: it must write its logs in the folder.
    if (::geteuid() == 0) {
        const passwd *vUtilisateur = ::getpwnam("proxy");
        if (!vUtilisateur ||
            ::chown(QFile::encodeName(FDossier.path()).constData(), vUtilisateur->pw_uid, vUtilisateur->pw_gid) != 0)
            return false;
    }
    FPort = proxytest::portLibre();
    if (FPort == 0)
        return false;
    QFile vDebian(CONFIGURATION_DEBIAN);
    if (!vDebian.open(QIODevice::ReadOnly))
        return false;
    const QByteArray vDossier = QFile::encodeName(FDossier.path());
    QByteArray vConfiguration;
    bool vPortRemplace = false;
    for (const QByteArray &vLigne : vDebian.readAll().split('\n')) {
        if (vLigne.startsWith("http_port ")) {
            vConfiguration += "http_port 127.0.0.1:" + QByteArray::number(FPort) + '\n';
            vPortRemplace = true;
        } else if (vLigne.startsWith("coredump_dir ")) {
            vConfiguration += "coredump_dir " + vDossier + '\n';
        } else if (vLigne.startsWith("acl SSL_ports ")) {
            vConfiguration += vLigne + '\n';
            // The test's TLS servers cannot take port 443 without privileges: theirs stand for it.
            // Every other rule is the package's, the refusal of tunnels to other ports included.
            for (const quint16 vPort : pPortsTls)
                vConfiguration += "acl SSL_ports port " + QByteArray::number(vPort) + '\n';
        } else if (vLigne.startsWith("include /etc/squid/conf.d/") && !pUtilisateur.isEmpty()) {
            // Where the package asks for the site's own rules: every request must be signed in.
            const QString vMotsDePasse = FDossier.filePath(QStringLiteral("htpasswd"));
            const QByteArray vEntree = ligneHtpasswd(pUtilisateur, pMotDePasse);
            if (vEntree.isEmpty() || !ecrit(vMotsDePasse, vEntree))
                return false;
            QFile::setPermissions(vMotsDePasse, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
            vConfiguration += vLigne + '\n' + "auth_param basic program " + QFile::encodeName(AIDE_NCSA) + ' ' +
                              QFile::encodeName(vMotsDePasse) +
                              "\nauth_param basic realm chantier\n"
                              "acl identifies proxy_auth REQUIRED\n"
                              "http_access deny !identifies\n";
        } else {
            vConfiguration += vLigne + '\n';
        }
    }
    if (!vPortRemplace)
        return false;
    vConfiguration += "pid_filename " + vDossier + "/squid.pid\n" + "cache_log " + vDossier + "/cache.log\n" +
                      "access_log stdio:" + vDossier + "/access.log\n" + "netdb_filename none\n" +
                      // The test ends it: no half minute of grace for connections left open.
                      "shutdown_lifetime 0 seconds\n";
    const QString vChemin = FDossier.filePath(QStringLiteral("squid.conf"));
    if (!ecrit(vChemin, vConfiguration))
        return false;

    FProcessus.setProcessChannelMode(QProcess::MergedChannels);
    FProcessus.setStandardOutputFile(FDossier.filePath(QStringLiteral("sortie.txt")));
    // -N: in the foreground, one process, ended with the test.
    FProcessus.start(programme(), {QStringLiteral("-N"), QStringLiteral("-f"), vChemin});
    if (!FProcessus.waitForStarted(5000))
        return false;
    return proxytest::attendLEcoute(FProcessus, FPort, 30000);
}

QString TSquidTest::adresse() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(FPort);
}

QStringList TSquidTest::requetes() const
{
    QFile vJournal(FDossier.filePath(QStringLiteral("access.log")));
    if (!vJournal.open(QIODevice::ReadOnly))
        return {};
    // "time elapsed client TCP_MISS/200 bytes GET http://... user hierarchy type"
    QStringList vRequetes;
    for (const QByteArray &vLigne : vJournal.readAll().split('\n')) {
        const QList<QByteArray> vChamps = vLigne.simplified().split(' ');
        // "-": a connection that closed before any request, as the wait for the start makes.
        if (vChamps.size() < 7 || vChamps.at(5) == "-")
            continue;
        vRequetes.append(
            QString::fromUtf8(vChamps.at(5) + ' ' + vChamps.at(6) + ' ' + vChamps.at(3).split('/').value(1)));
    }
    return vRequetes;
}

QString TSquidTest::journal() const
{
    QString vTexte;
    for (const char *vNom : {"sortie.txt", "cache.log"}) {
        QFile vFichier(FDossier.filePath(QString::fromLatin1(vNom)));
        if (vFichier.open(QIODevice::ReadOnly))
            vTexte += QString::fromUtf8(vFichier.readAll().right(4000));
    }
    return vTexte;
}
