#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What the tests behind a proxy share: a free port of 127.0.0.1 for the proxy to take, the wait
// until the started proxy accepts connections, and the system's proxy variables.
namespace proxytest {
quint16 portLibre();
// False when pProcessus ended, or nothing accepted a connection at pPort within pDelaiMs.
bool attendLEcoute(const QProcess &pProcessus, quint16 pPort, int pDelaiMs);
// Every proxy variable of the environment cleared: the scripts exempt this machine from any proxy.
void videLesVariables();
// Every request of the hub through the proxy at pAdresse.
void pointeLeProxy(const QString &pAdresse);
} // namespace proxytest

// A real forward proxy for a test (Debian's tinyproxy), on 127.0.0.1 and a free port, with a
// configuration of its own in a temporary folder. It forwards plain requests and tunnels CONNECT
// to the ports given, optionally asking for basic credentials. Stopped on destruction.
class TProxyTest
{
public:
    TProxyTest() = default;
    ~TProxyTest();
    TProxyTest(const TProxyTest &) = delete;
    TProxyTest &operator=(const TProxyTest &) = delete;

    // pPortsTunnel: the ports CONNECT may reach (the test servers'); pUtilisateur empty: no credentials.
    bool demarre(const QList<quint16> &pPortsTunnel, const QString &pUtilisateur = {}, const QString &pMotDePasse = {});

    // "http://127.0.0.1:port", or with the credentials given ("http://user:password@...").
    QString adresse(const QString &pUtilisateur = {}, const QString &pMotDePasse = {}) const;
    // The request lines the proxy received ("CONNECT 127.0.0.1:4321 HTTP/1.1",
    // "GET http://127.0.0.1:4321/a HTTP/1.1"), in order, from its log.
    QStringList requetes() const;
    // How many of them name pCible ("127.0.0.1:4321").
    int requetesVers(const QString &pCible) const;

private:
    QTemporaryDir FDossier;
    QProcess FProcessus;
    quint16 FPort = 0;
};
