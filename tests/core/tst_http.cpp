/*
 * Tests http::get against one local TServeurHttpTest, started once for the whole case with routes
 * registered in initTestCase and a few added by later tests. Each request goes through surUnFil,
 * and the TResultat is judged by its message, which is empty on success, by the failure's kind and
 * by the status that came with it. The cases cover relative and absolute redirects, the redirect
 * limit, a refused scheme, size caps, conditional requests with validators, cancellation from the
 * progress callback and a refused connection.
 */
#include "Http.h"

#include "ServeurHttpTest.h"
#include "SurUnFil.h"

#include <QTcpServer>
#include <QTest>

// The GET of the feeds and images on a local server: redirects, conditional requests, caps,
// progress and the kind of each failure.
class TestHttp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void reponses_data();
    void reponses();
    void requeteConditionnelle();
    void progressionAnnulee();
    void serveurAbsent();

private:
    TServeurHttpTest FServeur;
};

namespace {

// A reply with an empty body whose headers are replaced by a single Location header.
TServeurHttpTest::TReponse redirection(int pStatut, const QByteArray &pEmplacement)
{
    TServeurHttpTest::TReponse vReponse = TServeurHttpTest::reponse(pStatut, {});
    vReponse.entetes = {{"Location", pEmplacement}};
    return vReponse;
}

} // namespace

void TestHttp::initTestCase()
{
    // A failure here stops the whole case, since every test needs the server.
    QVERIFY(FServeur.demarre());
    FServeur.ajoute("/fin", TServeurHttpTest::reponse(200, "arrivé"));
    // The relative target "fin" resolves against /relative to /fin.
    FServeur.ajoute("/relative", redirection(302, "fin"));
    FServeur.ajoute("/absolue", redirection(301, FServeur.url("/fin").toEncoded()));
    // Builds the chain /saut1 to /saut7, which answers 200. From /saut2 it takes five redirects
    // (2→3→4→5→6→7), from /saut1 six; the rows show five pass and six fail.
    for (int vSaut = 1; vSaut <= 6; ++vSaut)
        FServeur.ajoute("/saut" + QByteArray::number(vSaut), redirection(307, "/saut" + QByteArray::number(vSaut + 1)));
    FServeur.ajoute("/saut7", TServeurHttpTest::reponse(200, "loin"));
    FServeur.ajoute("/ftp", redirection(302, "ftp://127.0.0.1/fichier"));
    FServeur.ajoute("/absent", TServeurHttpTest::reponse(404, "non"));
    // The body is only 100 bytes, under the cap of 1000 that reponses sets, so only the 5000
    // passed as third argument can make this route fail, as its row expects.
    FServeur.ajoute("/annonce", TServeurHttpTest::reponse(200, QByteArray(100, 'a'), 5000));
    // No announced size beyond the body: the 5000 bytes themselves exceed the cap.
    FServeur.ajoute("/gros", TServeurHttpTest::reponse(200, QByteArray(5000, 'g')));
}

void TestHttp::reponses_data()
{
    QTest::addColumn<QByteArray>("chemin");
    QTest::addColumn<QByteArray>("corps");
    QTest::addColumn<int>("statut");
    QTest::addColumn<QString>("erreur"); // empty: a success
    QTest::addColumn<int>("genre");

    // Marks success rows; the kind is not read when erreur is empty.
    const int vSucces = -1;
    QTest::newRow("direct") << QByteArray("/fin") << QByteArray("arrivé") << 200 << QString() << vSucces;
    QTest::newRow("relative redirect") << QByteArray("/relative") << QByteArray("arrivé") << 200 << QString()
                                       << vSucces;
    QTest::newRow("absolute redirect") << QByteArray("/absolue") << QByteArray("arrivé") << 200 << QString() << vSucces;
    QTest::newRow("five redirects") << QByteArray("/saut2") << QByteArray("loin") << 200 << QString() << vSucces;
    // The failure keeps the 307 of the last redirect received.
    QTest::newRow("six redirects") << QByteArray("/saut1") << QByteArray() << 307
                                   << QStringLiteral("too many redirects") << int(TGenreEchec::Autre);
    QTest::newRow("redirect to another scheme")
        << QByteArray("/ftp") << QByteArray() << 302 << QStringLiteral("redirect to ftp://127.0.0.1/fichier refused")
        << int(TGenreEchec::Autre);
    QTest::newRow("error status") << QByteArray("/absent") << QByteArray() << 404 << QStringLiteral("HTTP status 404")
                                  << int(TGenreEchec::Statut);
    // A status of 0 in these rows means it is not compared.
    QTest::newRow("announced size over the cap")
        << QByteArray("/annonce") << QByteArray() << 0 << QStringLiteral("answer larger than allowed")
        << int(TGenreEchec::Autre);
    QTest::newRow("body over the cap") << QByteArray("/gros") << QByteArray() << 0
                                       << QStringLiteral("answer larger than allowed") << int(TGenreEchec::Autre);
}

void TestHttp::reponses()
{
    QFETCH(QByteArray, chemin);
    QFETCH(QByteArray, corps);
    QFETCH(int, statut);
    QFETCH(QString, erreur);
    QFETCH(int, genre);
    http::TOptions vOptions;
    // One cap of 1000 bytes for every row.
    vOptions.tailleMax = 1000;
    const QUrl vUrl = FServeur.url(chemin);
    const TResultat<http::TReponse> vReponse = surUnFil([&] { return http::get(vUrl, vOptions); });
    // Comparing the message checks at once that success rows succeeded and that failures carry the
    // exact text.
    QCOMPARE(vReponse.message(), erreur);
    if (erreur.isEmpty()) {
        QCOMPARE(vReponse->corps, corps);
        QCOMPARE(vReponse->statut, statut);
        return;
    }
    // Compared as int because the data column stores the kind as int.
    QCOMPARE(int(vReponse.erreur().genre), genre);
    if (statut != 0) // 0: whatever status came before the failure
        QCOMPARE(vReponse.erreur().statut, statut);
}

void TestHttp::requeteConditionnelle()
{
    // A 304 with no body and no headers, so any validators in the answer cannot come from the
    // server.
    TServeurHttpTest::TReponse vNonModifie = TServeurHttpTest::reponse(304, {});
    FServeur.ajoute("/flux", vNonModifie);
    http::TOptions vOptions;
    vOptions.accept = "application/json";
    // The ETag and the last-modified date; the checks below show they are sent as If-None-Match
    // and If-Modified-Since.
    vOptions.validateurs = {"\"v1\"", "Mon, 01 Jan 2024 00:00:00 GMT"};
    const QUrl vUrl = FServeur.url("/flux");
    const TResultat<http::TReponse> vReponse = surUnFil([&] { return http::get(vUrl, vOptions); });
    QVERIFY2(vReponse.ok(), qPrintable(vReponse.message()));
    QVERIFY(vReponse->nonModifie());
    // The answer carries back the validators that were sent, since the 304 gave none.
    QCOMPARE(vReponse->validateurs.etag, QByteArray("\"v1\""));
    QCOMPARE(vReponse->validateurs.derniereModification, QByteArray("Mon, 01 Jan 2024 00:00:00 GMT"));
    // The last request the server received, that is this one.
    const TServeurHttpTest::TRequete vRecue = FServeur.requetesRecues().constLast();
    QCOMPARE(vRecue.entete("If-None-Match"), QByteArray("\"v1\""));
    QCOMPARE(vRecue.entete("If-Modified-Since"), QByteArray("Mon, 01 Jan 2024 00:00:00 GMT"));
    QCOMPARE(vRecue.entete("Accept"), QByteArray("application/json"));
    QCOMPARE(vRecue.entete("User-Agent"), http::userAgent());

    // Without validators a 304 is no success.
    const TResultat<http::TReponse> vSans = surUnFil([&] { return http::get(vUrl); });
    // The same 304 without validators fails as a Statut failure carrying the status.
    QCOMPARE(vSans.message(), QStringLiteral("HTTP status 304"));
    QCOMPARE(vSans.erreur().genre, TGenreEchec::Statut);
    QCOMPARE(vSans.erreur().statut, 304);
}

void TestHttp::progressionAnnulee()
{
    FServeur.ajoute("/lent", TServeurHttpTest::reponse(200, QByteArray(4000, 'l')), {500, 20});
    QList<QPair<qint64, qint64>> vAppels;
    http::TOptions vOptions;
    // Returns false once 1000 bytes have arrived, which cancels the transfer.
    vOptions.progression = [&vAppels](qint64 pRecus, qint64 pTotal) {
        vAppels.append({pRecus, pTotal});
        return pRecus < 1000;
    };
    const QUrl vUrl = FServeur.url("/lent");
    const TResultat<http::TReponse> vReponse = surUnFil([&] { return http::get(vUrl, vOptions); });
    QCOMPARE(vReponse.message(), QStringLiteral("cancelled"));
    QCOMPARE(vReponse.erreur().genre, TGenreEchec::Autre);
    QVERIFY(!vAppels.isEmpty());
    // The total is the 4000-byte body, and the last call came after 1000 bytes but before the end,
    // so the cancel stopped it early.
    QCOMPARE(vAppels.constLast().second, 4000);
    QVERIFY(vAppels.constLast().first >= 1000 && vAppels.constLast().first < 4000);
}

void TestHttp::serveurAbsent()
{
    // A port nobody listens on any more.
    QTcpServer vEcoute;
    // Takes a free local port, then closes it, so the connection is refused.
    QVERIFY(vEcoute.listen(QHostAddress::LocalHost));
    const quint16 vPort = vEcoute.serverPort();
    vEcoute.close();
    const QUrl vUrl(QStringLiteral("http://127.0.0.1:%1/rien").arg(vPort));
    const TResultat<http::TReponse> vReponse = surUnFil([&] { return http::get(vUrl); });
    QVERIFY(!vReponse.ok());
    QCOMPARE(vReponse.erreur().genre, TGenreEchec::Connexion);
    // No HTTP status arrived before the failure.
    QCOMPARE(vReponse.erreur().statut, 0);
}

QTEST_GUILESS_MAIN(TestHttp)
#include "tst_http.moc"
