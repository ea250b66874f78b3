#include "ProxyTest.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

#include <algorithm>

namespace proxytest {

quint16 portLibre()
{
    // Taken, then given back for the proxy to take.
    QTcpServer vServeur;
    return vServeur.listen(QHostAddress::LocalHost, 0) ? vServeur.serverPort() : 0;
}

bool attendLEcoute(const QProcess &pProcessus, quint16 pPort, int pDelaiMs)
{
    const QDeadlineTimer vEcheance(pDelaiMs);
    while (!vEcheance.hasExpired() && pProcessus.state() == QProcess::Running) {
        QTcpSocket vEssai;
        vEssai.connectToHost(QHostAddress::LocalHost, pPort);
        if (vEssai.waitForConnected(500))
            return true;
        QThread::msleep(50);
    }
    return false;
}

void videLesVariables()
{
    for (const char *vNom :
         {"http_proxy", "https_proxy", "no_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "NO_PROXY", "ALL_PROXY"})
        qunsetenv(vNom);
}

void pointeLeProxy(const QString &pAdresse)
{
    qputenv("http_proxy", pAdresse.toUtf8());
    qputenv("https_proxy", pAdresse.toUtf8());
}

} // namespace proxytest

TProxyTest::~TProxyTest()
{
    if (FProcessus.state() != QProcess::NotRunning) {
        FProcessus.terminate();
        if (!FProcessus.waitForFinished(3000)) {
            FProcessus.kill();
            FProcessus.waitForFinished(3000);
        }
    }
}

bool TProxyTest::demarre(const QList<quint16> &pPortsTunnel, const QString &pUtilisateur, const QString &pMotDePasse)
{
    if (!FDossier.isValid())
        return false;
    FPort = proxytest::portLibre();
    if (FPort == 0)
        return false;
    QByteArray vConfiguration = "Port " + QByteArray::number(FPort) +
                                "\nListen 127.0.0.1\nTimeout 30\nAllow 127.0.0.1\nMaxClients 50\n"
                                "LogLevel Connect\nLogFile \"" +
                                FDossier.filePath(QStringLiteral("proxy.log")).toUtf8() + "\"\n";
    for (const quint16 vPort : pPortsTunnel)
        vConfiguration += "ConnectPort " + QByteArray::number(vPort) + '\n';
    if (!pUtilisateur.isEmpty())
        vConfiguration += "BasicAuth " + pUtilisateur.toUtf8() + ' ' + pMotDePasse.toUtf8() + '\n';
    const QString vChemin = FDossier.filePath(QStringLiteral("proxy.conf"));
    QFile vFichier(vChemin);
    if (!vFichier.open(QIODevice::WriteOnly) || vFichier.write(vConfiguration) != vConfiguration.size())
        return false;
    vFichier.close();

    FProcessus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcessus.setStandardOutputFile(QProcess::nullDevice());
    FProcessus.start(QStringLiteral("tinyproxy"), {QStringLiteral("-d"), QStringLiteral("-c"), vChemin});
    if (!FProcessus.waitForStarted(5000))
        return false;
    return proxytest::attendLEcoute(FProcessus, FPort, 10000);
}

QString TProxyTest::adresse(const QString &pUtilisateur, const QString &pMotDePasse) const
{
    const QString vIdentifiants = pUtilisateur.isEmpty() ? QString() : pUtilisateur + ':' + pMotDePasse + '@';
    return QStringLiteral("http://") + vIdentifiants + QStringLiteral("127.0.0.1:") + QString::number(FPort);
}

QStringList TProxyTest::requetes() const
{
    QFile vJournal(FDossier.filePath(QStringLiteral("proxy.log")));
    if (!vJournal.open(QIODevice::ReadOnly))
        return {};
    static const QByteArray MARQUE = "]: Request (file descriptor ";
    QStringList vRequetes;
    for (const QByteArray &vLigne : vJournal.readAll().split('\n')) {
        const qsizetype vDebut = vLigne.indexOf(MARQUE);
        if (vDebut < 0)
            continue;
        const qsizetype vTexte = vLigne.indexOf("): ", vDebut);
        if (vTexte >= 0)
            vRequetes.append(QString::fromUtf8(vLigne.mid(vTexte + 3).trimmed()));
    }
    return vRequetes;
}

int TProxyTest::requetesVers(const QString &pCible) const
{
    const QStringList vRequetes = requetes();
    return static_cast<int>(std::count_if(vRequetes.cbegin(), vRequetes.cend(), [&](const QString &pRequete) {
        // "CONNECT host:port" or "GET http://host:port/path"
        QString vCible = pRequete.section(QLatin1Char(' '), 1, 1);
        if (vCible.startsWith(QLatin1String("http://")))
            vCible = QUrl(vCible).authority();
        return vCible == pCible;
    }));
}
