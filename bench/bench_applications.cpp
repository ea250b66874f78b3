// Time from the software page's redraw call to its first paint, cards and lines, for generated
// catalogues of 100, 1,000 and 10,000 programs whose pictures a local server sends; with the
// longest single step the user-interface thread was blocked, and the memory the page took
// beyond the catalogue itself.
#include "Applications.h"
#include "FenetresDuProgramme.h"
#include "Fenetres.h"
#include "GenerateurCatalogue.h"
#include "Globaux.h"
#include "ImageDistante.h"
#include "Interface.h"
#include "LogicielsJson.h"
#include "MainWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Resident memory of the process, in MB.
double memoireMo()
{
    QFile vStatut(QStringLiteral("/proc/self/status"));
    if (!vStatut.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &vLigne : vStatut.readAll().split('\n')) {
        if (vLigne.startsWith("VmRSS:"))
            return vLigne.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

QByteArray imagePng()
{
    QImage vImage(320, 180, QImage::Format_RGB32);
    QPainter vPeintre(&vImage);
    QLinearGradient vDegrade(0, 0, 320, 0);
    vDegrade.setColorAt(0, QColor(0x1F, 0x53, 0xB7));
    vDegrade.setColorAt(1, Qt::white);
    vPeintre.fillRect(vImage.rect(), vDegrade);
    vPeintre.end();
    QByteArray vOctets;
    QBuffer vTampon(&vOctets);
    vTampon.open(QIODevice::WriteOnly);
    vImage.save(&vTampon, "PNG");
    return vOctets;
}

// Answers every request with the same picture, and counts the requests.
class TServeurImages : public QObject
{
public:
    explicit TServeurImages(QByteArray pPng) : FPng(std::move(pPng))
    {
        connect(&FServeur, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *vSocket = FServeur.nextPendingConnection()) {
                connect(vSocket, &QTcpSocket::readyRead, vSocket, [this, vSocket] {
                    if (!vSocket->readAll().contains("\r\n\r\n"))
                        return;
                    ++requetes;
                    vSocket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                                   QByteArray::number(FPng.size()) + "\r\n\r\n" + FPng);
                    vSocket->disconnectFromHost();
                });
                connect(vSocket, &QTcpSocket::disconnected, vSocket, &QObject::deleteLater);
            }
        });
    }
    bool demarre() { return FServeur.listen(QHostAddress::LocalHost); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(FServeur.serverPort()); }

    int requetes = 0;

private:
    QByteArray FPng;
    QTcpServer FServeur;
};

// Notes the first paint of the lists after each redraw.
class TGuetteur : public QObject
{
public:
    bool peint = false;

protected:
    bool eventFilter(QObject *, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            peint = true;
        return false;
    }
};

struct TMesure {
    double jusquAPeinture = 0; // redraw call to the end of the first paint, ms
    double etapeMax = 0;       // longest single blocking step, ms
};

TMesure mesure(TfrmApplications &pPage, TGuetteur &pGuetteur)
{
    QApplication::processEvents();
    pGuetteur.peint = false;
    QElapsedTimer vChrono;
    vChrono.start();
    globaux().interface->selectLayoutFromApplications(QStringLiteral("ALL"), QStringLiteral("ALL"));
    double vEtapeMax = vChrono.nsecsElapsed() / 1e6;
    while (!pGuetteur.peint && vChrono.elapsed() < 10000) {
        const qint64 vDebut = vChrono.nsecsElapsed();
        QApplication::processEvents();
        vEtapeMax = std::max(vEtapeMax, (vChrono.nsecsElapsed() - vDebut) / 1e6);
    }
    (void)pPage;
    return {vChrono.nsecsElapsed() / 1e6, vEtapeMax};
}

} // namespace

int main(int pArgc, char **pArgv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZELVO_NETWORK", "offline");
    QTemporaryDir vDossier;
    qputenv("XDG_DATA_HOME", vDossier.path().toUtf8());
    qputenv("ZELVO_PROGRAM_FILES", vDossier.filePath("programmes").toUtf8());
    QDir().mkpath(vDossier.filePath("ZelvoDigitalToolsHub"));
    QFile vParametres(vDossier.filePath("ZelvoDigitalToolsHub/params.dat"));
    vParametres.open(QIODevice::WriteOnly);
    vParametres.write(R"({"langue":1,"statusFermer":1})" "\r\n");
    vParametres.close();
    QApplication vApplication(pArgc, pArgv);

    TServeurImages vServeur(imagePng());
    if (!vServeur.demarre()) {
        std::fprintf(stderr, "no local server\n");
        return 1;
    }

    TFenetresDuProgramme vFenetres({});
    vFenetres.frmMain->show();
    QApplication::processEvents();
    TfrmApplications &vPage = *lesFenetres().frmApplications;
    TGuetteur vGuetteur;
    vPage.lyListeApplications()->viewport()->installEventFilter(&vGuetteur);
    vPage.lyListeApplicationsLignes()->viewport()->installEventFilter(&vGuetteur);

    std::printf("%-8s %-7s %12s %12s %12s %14s\n", "entries", "view", "paint ms", "max step ms", "worst of 5", "memory MB");
    for (int vNombre : {100, 1000, 10000}) {
        QByteArray vJson = genereCatalogue(vNombre);
        vJson.replace("https://distribution.example", vServeur.url().toUtf8());
        globaux().logicielsJson->chargeDepuisJson(vJson);
        for (int vVue : {0, 1}) {
            if (globaux().interface->vueAffichage() != vVue)
                globaux().interface->selectVueAffichage(nullptr);
            vPage.images().vide();
            const double vAvant = memoireMo();
            std::vector<TMesure> vMesures;
            for (int vFois = 0; vFois < 5; ++vFois)
                vMesures.push_back(mesure(vPage, vGuetteur));
            const double vApres = memoireMo();
            std::sort(vMesures.begin(), vMesures.end(),
                      [](const TMesure &pA, const TMesure &pB) { return pA.jusquAPeinture < pB.jusquAPeinture; });
            double vPireEtape = 0;
            for (const TMesure &vMesure : vMesures)
                vPireEtape = std::max(vPireEtape, vMesure.etapeMax);
            std::printf("%-8d %-7s %12.1f %12.1f %12.1f %14.1f\n", vNombre, vVue == 0 ? "cards" : "lines",
                        vMesures[vMesures.size() / 2].jusquAPeinture, vPireEtape, vMesures.back().jusquAPeinture,
                        vApres - vAvant);
        }
    }
    // The pictures asked for by the painted cells, as a check that they really came.
    QApplication::processEvents();
    std::printf("pictures fetched from the local server: %d\n", vServeur.requetes);
    return 0;
}
