/*
 * Checks the result types. TResultat<T> holds either a value or a TErreur, and TReussite holds
 * either nothing or a TErreur. echec builds the error in one of two ways: from a message, a status
 * and a status word, or from a message, a failure kind and an optional status. The tests read the
 * value, the fallback from valeurOu, a value moved out, and the error fields. Through garde they
 * also check that ZELVO_ASSERT logs the failing expression with its file and line, then runs its
 * recovery statement.
 */
#include "Assertion.h"
#include "Resultat.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {
TResultat<int> divise(int pA, int pB)
{
    // A zero divisor returns an error with status 0 and status word Refuse, so divise(1, 0)
    // carries no value.
    if (pB == 0)
        return echec(QStringLiteral("division by zero"), 0, QStringLiteral("Refuse"));
    return pA / pB;
}

TReussite verifie(bool pBon)
{
    if (!pBon)
        return echec(QStringLiteral("refused"), 403);
    return {};
}

int garde(const int *pValeur)
{
    // On a null pointer the assertion logs and runs its second argument, so garde returns -1
    // without dereferencing.
    ZELVO_ASSERT(pValeur, return -1);
    return *pValeur;
}
} // namespace

class TestResultat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valeurOuErreur();
    void valeurDeplaceeSansCopie();
    void sansValeur();
    void genreDeLEchec();
    void assertionJournaliseEtRecupere();
};

void TestResultat::valeurOuErreur()
{
    const TResultat<int> vBon = divise(6, 3);
    QVERIFY(vBon.ok());
    QCOMPARE(vBon.valeur(), 2);
    QVERIFY(vBon.message().isEmpty());

    const TResultat<int> vMauvais = divise(1, 0);
    QVERIFY(!vMauvais);
    QCOMPARE(vMauvais.erreur().message, QStringLiteral("division by zero"));
    QCOMPARE(vMauvais.erreur().motDeStatut, QStringLiteral("Refuse"));
    // valeurOu hands back its argument when the result holds an error, here 7.
    QCOMPARE(vMauvais.valeurOu(7), 7);
}

void TestResultat::valeurDeplaceeSansCopie()
{
    TResultat<std::unique_ptr<int>> vResultat(std::make_unique<int>(5));
    QVERIFY(vResultat.ok());
    // Moving the rvalue result out hands over the unique_ptr, which a copy could not do.
    std::unique_ptr<int> vPris = std::move(vResultat).valeur();
    QCOMPARE(*vPris, 5);
}

void TestResultat::sansValeur()
{
    QVERIFY(verifie(true).ok());
    const TReussite vRefus = verifie(false);
    QVERIFY(!vRefus);
    QCOMPARE(vRefus.erreur().statut, 403);
    QCOMPARE(vRefus.message(), QStringLiteral("refused"));
}

void TestResultat::genreDeLEchec()
{
    // Only the network tells kinds apart: any other failure reads as Autre.
    const TErreur vSimple = echec(QStringLiteral("refused"), 403, QStringLiteral("Refuse"));
    QCOMPARE(vSimple.genre, TGenreEchec::Autre);
    const TResultat<int> vDelai = echec(QStringLiteral("too slow"), TGenreEchec::Delai);
    QCOMPARE(vDelai.erreur().genre, TGenreEchec::Delai);
    QCOMPARE(vDelai.erreur().statut, 0);
    const TReussite vStatut = echec(QStringLiteral("HTTP status 503"), TGenreEchec::Statut, 503);
    QCOMPARE(vStatut.erreur().genre, TGenreEchec::Statut);
    QCOMPARE(vStatut.erreur().statut, 503);
    QCOMPARE(vStatut.message(), QStringLiteral("HTTP status 503"));
    QVERIFY(vStatut.erreur().motDeStatut.isEmpty());
}

void TestResultat::assertionJournaliseEtRecupere()
{
    const int vDix = 10;
    QCOMPARE(garde(&vDix), 10);
    // The place goes to the log, so a wiring fault is found without a debugger.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral(
                                            "wiring fault: \"pValeur\" failed at .*tst_resultat\\.cpp:\\d+")));
    QCOMPARE(garde(nullptr), -1);
}

QTEST_GUILESS_MAIN(TestResultat)
#include "tst_resultat.moc"
