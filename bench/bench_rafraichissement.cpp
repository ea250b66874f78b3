// The five-minute refresh with the software page on screen, against a distribution server (its
// own process) holding generated catalogues of 1,000 and 10,000 programs and a release list that
// names every one of them. What counts is the window's thread: the longest time it could not
// answer (the longest gap between the ticks of a 1 ms timer) from the refresh's start to the
// first paint after it; goal at most 50 ms at 10,000 programs, a line with MISSED when it is not
// met. Also the whole refresh, from the call to that paint.
//
// bench_rafraichissement [refreshes]       (10 by default)
#include "OutilsBanc.h"
#include "Controles.h"
#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "GenerateurCatalogue.h"
#include "Globaux.h"
#include "Interface.h"
#include "LogicielsJson.h"
#include "MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double BUT_ETAPE_MS = 50.0;

using banc::TSurveillant;

double quantile(std::vector<double> pValeurs, double pQ)
{
    std::sort(pValeurs.begin(), pValeurs.end());
    const double vPosition = pQ * static_cast<double>(pValeurs.size() - 1);
    const auto vBas = static_cast<std::size_t>(vPosition);
    const std::size_t vHaut = std::min(vBas + 1, pValeurs.size() - 1);
    return pValeurs[vBas] + (pValeurs[vHaut] - pValeurs[vBas]) * (vPosition - static_cast<double>(vBas));
}

void attendPeinture(QWidget *pFenetre)
{
    // A paint right now, then whatever the event loop still holds.
    pFenetre->repaint();
    QCoreApplication::processEvents();
}

bool mesure(int pNombre, int pRafraichissements)
{
    QTemporaryDir vDossier;
    const QString vDonnees = vDossier.filePath(QStringLiteral("serveur"));
    if (!ecritDonneesDistribution(vDonnees, QStringLiteral(ZELVO_DONNEES_DEMO), pNombre)) {
        std::fprintf(stderr, "the generated feeds could not be written\n");
        return false;
    }
    QProcess vServeur;
    vServeur.start(QStringLiteral(ZELVO_SERVEUR_DEMO_EXE), {QStringLiteral("--dossier"), vDonnees});
    if (!vServeur.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the demo distribution server did not start\n");
        return false;
    }
    qputenv("ZELVO_DISTRIBUTION_URL", vServeur.readLine().trimmed());
    qputenv("XDG_DATA_HOME", vDossier.filePath(QStringLiteral("donnees")).toUtf8());

    bool vOk = true;
    {
        TFenetresDuProgramme vFenetres({});
        TfrmMain *vMain = lesFenetres().frmMain;
        vMain->resize(1280, 720);
        vMain->show();
        TInterface *vInterface = globaux().interface;
        QEventLoop vBoucle;
        QTimer::singleShot(60000, &vBoucle, &QEventLoop::quit);
        QObject::connect(vInterface, &TInterface::demarrageCharge, &vBoucle, &QEventLoop::quit);
        if (vInterface->chargementEnCours())
            vBoucle.exec();
        if (globaux().logicielsJson->listeLogicielsJson.size() != static_cast<std::size_t>(pNombre)) {
            std::fprintf(stderr, "the catalogue did not load (%zu programs)\n",
                         globaux().logicielsJson->listeLogicielsJson.size());
            vOk = false;
        }
        vInterface->selectLayoutFromMain(vMain->btApplications());
        attendPeinture(vMain);

        std::vector<double> vBlocages;
        std::vector<double> vDurees;
        TSurveillant vSurveillant;
        for (int vIndex = 0; vOk && vIndex < pRafraichissements; ++vIndex) {
            QEventLoop vAttente;
            QObject::connect(vInterface, &TInterface::rafraichi, &vAttente, &QEventLoop::quit);
            QTimer::singleShot(60000, &vAttente, &QEventLoop::quit);
            QElapsedTimer vChrono;
            vChrono.start();
            vSurveillant.demarre();
            vInterface->refresh();
            vAttente.exec();
            attendPeinture(vMain);
            vDurees.push_back(vChrono.nsecsElapsed() / 1e6);
            vBlocages.push_back(vSurveillant.arrete());
        }
        if (vOk) {
            const double vMediane = quantile(vBlocages, 0.5);
            std::printf("%6d programs, %d refreshes: longest step on the window's thread median %.1f ms "
                        "[%.1f-%.1f], max %.1f ms; whole refresh median %.0f ms [%.0f-%.0f]\n",
                        pNombre, pRafraichissements, vMediane, quantile(vBlocages, 0.25), quantile(vBlocages, 0.75),
                        quantile(vBlocages, 1.0), quantile(vDurees, 0.5), quantile(vDurees, 0.0),
                        quantile(vDurees, 1.0));
            if (pNombre >= 10000 && vMediane > BUT_ETAPE_MS)
                std::printf("MISSED refresh longest step <= %.0f ms at %d programs: %.1f ms\n", BUT_ETAPE_MS, pNombre,
                            vMediane);
            std::fflush(stdout);
        }
    }
    vServeur.kill();
    vServeur.waitForFinished();
    return vOk;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("ZELVO_NETWORK", "online");
    qputenv("QT_LOGGING_RULES", "zelvo.*=false");
    QApplication vApplication(argc, argv);
    const int vRafraichissements = argc > 1 ? std::max(3, atoi(argv[1])) : 10;
    bool vOk = true;
    for (const int vNombre : {1000, 10000})
        vOk = mesure(vNombre, vRafraichissements) && vOk;
    return vOk ? 0 : 1;
}
