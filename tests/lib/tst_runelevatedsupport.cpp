/*
 * Checks how RunElevatedSupport turns a command line that carries its marker into a task text for
 * a replaceable handler, and which exit code comes back. traiteCopieElevee returns no value when
 * the marker is missing or malformed, and otherwise returns the handler's result. RunElevated
 * passes its text straight to the handler. The handler is static state set with setTaskHandler, so
 * cleanup resets it after each test.
 */
#include "RunElevatedSupport.h"

#include <QTest>

class TestRunElevatedSupport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Clears the handler after each test, so a lambda that captured a local of one test is never
    // called by the next.
    void cleanup() { RunElevatedSupport::setTaskHandler({}); }
    void sansMarqueurLeHubDemarre();
    void texteDeLaTache_data();
    void texteDeLaTache();
    void sansGestionnaire();
    void runElevatedAppelleLeGestionnaire();
    void codeDUnProcessusActifRemplace();
};

void TestRunElevatedSupport::sansMarqueurLeHubDemarre()
{
    // A handler is installed so that the empty results below come from the arguments alone, not
    // from a missing handler.
    RunElevatedSupport::setTaskHandler([](const QString &) { return 0; });
    QVERIFY(!RunElevatedSupport::traiteCopieElevee({}));
    QVERIFY(!RunElevatedSupport::traiteCopieElevee({"mini"}));
    // The marker with extra text after it is not recognised: it must fill the whole argument after
    // its prefix.
    QVERIFY(!RunElevatedSupport::traiteCopieElevee({"/" + RunElevatedSupport::marqueur() + "X"}));
    // The bare marker, with no leading slash or dash, is not taken as one either.
    QVERIFY(!RunElevatedSupport::traiteCopieElevee({RunElevatedSupport::marqueur()}));
}

void TestRunElevatedSupport::texteDeLaTache_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("tache");

    const QString vMarqueur = RunElevatedSupport::marqueur();
    // The words that follow the marker are joined with single spaces into the task text.
    QTest::newRow("marqueur en tête") << QStringList{"/" + vMarqueur, "/Lancement", "au", "demarrage"}
                                      << "/Lancement au demarrage";
    // An argument that holds spaces is quoted when joined, so the handler still sees it as one
    // word.
    QTest::newRow("argument avec blancs")
        << QStringList{"-" + vMarqueur, "/Enlever du demarrage"} << "\"/Enlever du demarrage\"";
    // The marker is matched in any case and at any position; it is dropped and the other arguments
    // are kept in order.
    QTest::newRow("marqueur au milieu, minuscules") << QStringList{"a", "/" + vMarqueur.toLower(), "b"} << "a b";
    // With nothing but the marker, the handler still runs, on an empty text.
    QTest::newRow("marqueur seul") << QStringList{"/" + vMarqueur} << "";
}

void TestRunElevatedSupport::texteDeLaTache()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, tache);

    // The sentinel shows whether the handler was reached at all, and its 31 must come back
    // unchanged through traiteCopieElevee.
    QString vRecue = "jamais appelé";
    RunElevatedSupport::setTaskHandler([&](const QString &pTache) {
        vRecue = pTache;
        return 31;
    });
    QCOMPARE(RunElevatedSupport::traiteCopieElevee(arguments), std::optional<int>(31));
    QCOMPARE(vRecue, tache);
}

void TestRunElevatedSupport::sansGestionnaire()
{
    // Without a handler, both entry points return 127 instead of a handler result.
    QCOMPARE(RunElevatedSupport::traiteCopieElevee({"/" + RunElevatedSupport::marqueur(), "x"}),
             std::optional<int>(127));
    QCOMPARE(RunElevatedSupport::RunElevated("x"), 127);
}

void TestRunElevatedSupport::runElevatedAppelleLeGestionnaire()
{
    RunElevatedSupport::setTaskHandler([](const QString &pTache) { return pTache == "/tache" ? 0 : 31; });
    QCOMPARE(RunElevatedSupport::RunElevated("/tache"), 0);
    QCOMPARE(RunElevatedSupport::RunElevated("/autre"), 31);
}

void TestRunElevatedSupport::codeDUnProcessusActifRemplace()
{
    // 259 would read as a copy still running: the copy ends with 31 instead.
    RunElevatedSupport::setTaskHandler([](const QString &) { return RunElevatedSupport::CODE_PROCESSUS_ACTIF; });
    QCOMPARE(RunElevatedSupport::traiteCopieElevee({"/" + RunElevatedSupport::marqueur(), "/tache"}),
             std::optional<int>(31));
}

QTEST_GUILESS_MAIN(TestRunElevatedSupport)
#include "tst_runelevatedsupport.moc"
