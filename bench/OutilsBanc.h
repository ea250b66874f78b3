#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>

// Pieces several benchmarks share.
namespace banc {

// Records the longest gap between two ticks of a precise 1 ms timer: how long the thread was held.
class TSurveillant : public QObject
{
public:
    TSurveillant()
    {
        FTic.setTimerType(Qt::PreciseTimer);
        FTic.setInterval(1);
        QObject::connect(&FTic, &QTimer::timeout, this, [this] {
            const qint64 vMaintenant = FChrono.nsecsElapsed();
            FPlusLong = std::max(FPlusLong, vMaintenant - FDernier);
            FDernier = vMaintenant;
        });
    }
    void demarre()
    {
        FChrono.start();
        FDernier = 0;
        FPlusLong = 0;
        FTic.start();
    }
    // The longest hold in milliseconds since demarre().
    double arrete()
    {
        FTic.stop();
        FPlusLong = std::max(FPlusLong, FChrono.nsecsElapsed() - FDernier);
        return FPlusLong / 1e6;
    }

private:
    QTimer FTic;
    QElapsedTimer FChrono;
    qint64 FDernier = 0;
    qint64 FPlusLong = 0;
};

// The demo cloud service (pProgramme) on the database pBase seeded from pGraine; its address once
// it wrote its port into pFichierPort, or empty.
inline QString demarreCloud(QProcess &pCloud, const QString &pProgramme, const QString &pGraine, const QString &pBase,
                            const QString &pFichierPort)
{
    QProcessEnvironment vEnvironnement = QProcessEnvironment::systemEnvironment();
    vEnvironnement.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zelvo.*=false"));
    pCloud.setProcessEnvironment(vEnvironnement);
    pCloud.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    pCloud.start(pProgramme, {QStringLiteral("--base"), pBase, QStringLiteral("--seed"), pGraine,
                              QStringLiteral("--fichier-port"), pFichierPort});
    QElapsedTimer vAttente;
    vAttente.start();
    while (!QFile::exists(pFichierPort) && vAttente.elapsed() < 10000 && pCloud.state() != QProcess::NotRunning)
        pCloud.waitForFinished(50);
    QFile vPort(pFichierPort);
    if (!vPort.open(QIODevice::ReadOnly))
        return {};
    return QStringLiteral("http://127.0.0.1:%1").arg(QString::fromUtf8(vPort.readAll().trimmed()));
}

} // namespace banc
