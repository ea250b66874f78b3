#include "Http.h"
#include "ServeurHttpTest.h"
#include "TachesDeFond.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

// Work leaves the window's thread through one helper: results come back on it, a context that
// is gone or a cancel drops them, and quitting never waits long for a server.
class TestTachesDeFond : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { FTaches = std::make_unique<TTachesDeFond>(); }
    void cleanupTestCase() { FTaches.reset(); }

    void leResultatRevientSurLeFilDeLaFenetre()
    {
        QThread *vFilTravail = nullptr;
        QThread *vFilSuite = nullptr;
        int vResultat = 0;
        QObject vContexte;
        lanceEnFond(
            &vContexte,
            [&vFilTravail] {
                vFilTravail = QThread::currentThread();
                return 42;
            },
            [&](int pValeur) {
                vFilSuite = QThread::currentThread();
                vResultat = pValeur;
            });
        QTRY_COMPARE(vResultat, 42);
        QVERIFY(vFilTravail != QCoreApplication::instance()->thread());
        QCOMPARE(vFilSuite, QCoreApplication::instance()->thread());
    }

    void unContexteDetruitOuUnAnnulePerdLeResultat_data()
    {
        QTest::addColumn<bool>("detruit");
        QTest::newRow("context destroyed") << true;
        QTest::newRow("cancelled") << false;
    }
    void unContexteDetruitOuUnAnnulePerdLeResultat()
    {
        QFETCH(bool, detruit);
        auto vContexte = std::make_unique<QObject>();
        std::atomic_bool vLibere{false};
        bool vSuiteAppelee = false;
        const TArret vArret = lanceEnFond(
            vContexte.get(),
            [&vLibere] {
                while (!vLibere)
                    QThread::msleep(1);
            },
            [&vSuiteAppelee] { vSuiteAppelee = true; });
        if (detruit)
            vContexte.reset();
        else
            vArret.demande();
        vLibere = true;
        // Something started after it still arrives: the first one really was dropped.
        bool vTemoin = false;
        QObject vAutre;
        lanceEnFond(
            &vAutre, [] {}, [&vTemoin] { vTemoin = true; });
        QTRY_VERIFY(vTemoin);
        QCoreApplication::processEvents();
        QVERIFY(!vSuiteAppelee);
    }

    // A transfer stops when its work is cancelled, whatever the server does.
    void annulerCoupeUnTransfertSilencieux()
    {
        TServeurHttpTest vServeur;
        QVERIFY(demarreServeurMuet(vServeur));

        QObject vContexte;
        std::atomic_bool vFini{false};
        QString vErreur;
        QElapsedTimer vChrono;
        vChrono.start();
        const TArret vArret = lanceEnFond(
            &vContexte,
            [vUrl = vServeur.url("/silence"), &vFini, &vErreur] {
                vErreur = http::get(vUrl).message();
                vFini = true;
            },
            [] {});
        QTest::qWait(200);
        vArret.demande();
        QTRY_VERIFY_WITH_TIMEOUT(vFini.load(), 2000);
        QVERIFY2(vChrono.elapsed() < 1500, qPrintable(QString::number(vChrono.elapsed())));
        QCOMPARE(vErreur, QStringLiteral("cancelled"));
    }

    // The stall time-out never fires on a server that sends a byte now and then: the overall
    // deadline ends it.
    void unServeurQuiEgreneAtteintLEcheance()
    {
        TServeurHttpTest vServeur;
        QVERIFY(vServeur.demarre());
        vServeur.ajoute("/goutte", TServeurHttpTest::reponse(200, QByteArray(10000, 'a')), {1, 100});

        QObject vContexte;
        TResultat<http::TReponse> vReponse = echec(QString());
        bool vFini = false;
        QElapsedTimer vChrono;
        vChrono.start();
        lanceEnFond(
            &vContexte,
            [vUrl = vServeur.url("/goutte")] {
                http::TOptions vOptions;
                vOptions.delaiMs = 1000;
                vOptions.delaiTotalMs = 1500;
                return http::get(vUrl, vOptions);
            },
            [&](TResultat<http::TReponse> pReponse) {
                vReponse = std::move(pReponse);
                vFini = true;
            });
        QTRY_VERIFY_WITH_TIMEOUT(vFini, 5000);
        QVERIFY(!vReponse.ok());
        QVERIFY2(vReponse.message().contains(QStringLiteral("not complete")), qPrintable(vReponse.message()));
        QVERIFY(vChrono.elapsed() < 4000);
    }

    // Downloads hold their workers for minutes on a queue of their own: the other work still runs,
    // and what they report on the way reaches the window's thread.
    void laFileDesTransfertsNeRetientRien()
    {
        const auto vLibere = std::make_shared<std::atomic_bool>(false);
        const auto vFilsDesAppels = std::make_shared<QList<QThread *>>();
        const TTachesDeFond::TCanal vCanal = TTachesDeFond::instance().canal();
        // More long transfers than the general queue has workers.
        for (int vIndex = 0; vIndex < 5; ++vIndex)
            TTachesDeFond::instance().demarre(
                TTachesDeFond::TFile::Transferts, [vLibere, vFilsDesAppels, vCanal]() -> std::function<void()> {
                    vCanal([vFilsDesAppels] { vFilsDesAppels->append(QThread::currentThread()); });
                    while (!*vLibere)
                        QThread::msleep(5);
                    return {};
                });
        QObject vContexte;
        bool vGenerale = false;
        lanceEnFond(
            &vContexte, [] { return 1; }, [&vGenerale](int) { vGenerale = true; });
        QTRY_VERIFY(vGenerale);
        QTRY_COMPARE(vFilsDesAppels->size(), 5);
        for (QThread *vFil : std::as_const(*vFilsDesAppels))
            QCOMPARE(vFil, QThread::currentThread());
        *vLibere = true;
        QVERIFY(TTachesDeFond::instance().attends(TTachesDeFond::TFile::Transferts, 2000));
    }

    // Quitting while a worker waits on a silent server ends in a bounded time.
    void arreterAttendUnTempsBorne()
    {
        TServeurHttpTest vServeur;
        QVERIFY(demarreServeurMuet(vServeur));

        QObject vContexte;
        bool vSuiteAppelee = false;
        lanceEnFond(
            &vContexte, [vUrl = vServeur.url("/silence")] { return http::get(vUrl).ok(); },
            [&vSuiteAppelee](bool) { vSuiteAppelee = true; });
        QTest::qWait(200);
        QElapsedTimer vChrono;
        vChrono.start();
        QVERIFY(TTachesDeFond::instance().arrete(2000));
        QVERIFY2(vChrono.elapsed() < 1000, qPrintable(QString::number(vChrono.elapsed())));
        QCoreApplication::processEvents();
        QVERIFY(!vSuiteAppelee);
        // New work after the stop is refused: nothing runs, nothing is delivered. Refused means not
        // kept anywhere: once the call returns, the work and what follows it are already gone.
        bool vApres = false;
        const auto vJeton = std::make_shared<int>(0);
        lanceEnFond(
            &vContexte, [vJeton, &vApres] { vApres = vJeton != nullptr; },
            [vJeton, &vApres] { vApres = vJeton != nullptr; });
        QCOMPARE(vJeton.use_count(), 1L);
        QCoreApplication::processEvents();
        QVERIFY(!vApres);
    }

private:
    // A server that accepts and answers "/silence" only after a minute.
    static bool demarreServeurMuet(TServeurHttpTest &pServeur)
    {
        auto vSilence = TServeurHttpTest::reponse(200, "x");
        vSilence.delaiMs = 60000;
        pServeur.ajoute("/silence", vSilence);
        return pServeur.demarre();
    }

    std::unique_ptr<TTachesDeFond> FTaches;
};

QTEST_GUILESS_MAIN(TestTachesDeFond)
#include "tst_tachesdefond.moc"
