#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Debian's squid as a firm runs it, for a test: the package's own configuration, copied with only
// its port (a free one of 127.0.0.1), its pid file and its log and cache paths moved to a
// temporary folder, and, when asked, basic credentials checked by the package's helper against a
// password file of the test. Stopped on destruction.
class TSquidTest
{
public:
    TSquidTest() = default;
    ~TSquidTest();
    TSquidTest(const TSquidTest &) = delete;
    TSquidTest &operator=(const TSquidTest &) = delete;

    // Why the test cannot run here (squid or its configuration missing), empty when it can.
    static QString absent();

    // pPortsTls: the ports of the test's TLS servers, which stand for 443 (see demarre());
    // pUtilisateur empty: no credentials asked.
    bool demarre(const QList<quint16> &pPortsTls, const QString &pUtilisateur = {}, const QString &pMotDePasse = {});

    // "http://127.0.0.1:port".
    QString adresse() const;
    // One line per request squid answered, from its access log: "CONNECT 127.0.0.1:4321 200",
    // "GET http://127.0.0.1:4321/a 200" (the method, the target, the status squid answered).
    QStringList requetes() const;
    // What squid printed on its error output and in its cache log, for a failure's message.
    QString journal() const;

private:
    QTemporaryDir FDossier;
    QProcess FProcessus;
    quint16 FPort = 0;
};
