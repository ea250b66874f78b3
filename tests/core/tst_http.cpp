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

TServeurHttpTest::TReponse redirection(int pStatut, const QByteArray &pEmplacement)
{
    TServeurHttpTest::TReponse vReponse = TServeurHttpTest::reponse(pStatut, {});
    vReponse.entetes = {{"Location", pEmplacement}};
    return vReponse;
}

} // namespace

void TestHttp::initTestCase()
{
    QVERIFY(FServeur.demarre());
    FServeur.ajoute("/fin", TServeurHttpTest::reponse(200, "arrivé"));
    FServeur.ajoute("/relative", redirection(302, "fin"));
    FServeur.ajoute("/absolue", redirection(301, FServeur.url("/fin").toEncoded()));
    for (int vSaut = 1; vSaut <= 6; ++vSaut)
        FServeur.ajoute("/saut" + QByteArray::number(vSaut), redirection(307, "/saut" + QByteArray::number(vSaut + 1)));
    FServeur.ajoute("/saut7", TServeurHttpTest::reponse(200, "loin"));
    FServeur.ajoute("/ftp", redirection(302, "ftp://127.0.0.1/fichier"));
    FServeur.ajoute("/absent", TServeurHttpTest::reponse(404, "non"));
    FServeur.ajoute("/annonce", TServeurHttpTest::reponse(200, QByteArray(100, 'a'), 5000));
    FServeur.ajoute("/gros", TServeurHttpTest::reponse(200, QByteArray(5000, 'g')));
}

void TestHttp::reponses_data()
{
    QTest::addColumn<QByteArray>("chemin");
    QTest::addColumn<QByteArray>("corps");
    QTest::addColumn<int>("statut");
    QTest::addColumn<QString>("erreur");
    QTest::addColumn<int>("echec");

    QTest::newRow("direct") << QByteArray("/fin") << QByteArray("arrivé") << 200 << QString()
                            << int(http::TEchec::Aucun);
    QTest::newRow("relative redirect") << QByteArray("/relative") << QByteArray("arrivé") << 200 << QString()
                                       << int(http::TEchec::Aucun);
    QTest::newRow("absolute redirect") << QByteArray("/absolue") << QByteArray("arrivé") << 200 << QString()
                                       << int(http::TEchec::Aucun);
    QTest::newRow("five redirects") << QByteArray("/saut2") << QByteArray("loin") << 200 << QString()
                                    << int(http::TEchec::Aucun);
    QTest::newRow("six redirects") << QByteArray("/saut1") << QByteArray() << 307
                                   << QStringLiteral("too many redirects") << int(http::TEchec::Autre);
    QTest::newRow("redirect to another scheme")
        << QByteArray("/ftp") << QByteArray() << 302 << QStringLiteral("redirect to ftp://127.0.0.1/fichier refused")
        << int(http::TEchec::Autre);
    QTest::newRow("error status") << QByteArray("/absent") << QByteArray() << 404 << QStringLiteral("HTTP status 404")
                                  << int(http::TEchec::Statut);
    QTest::newRow("announced size over the cap")
        << QByteArray("/annonce") << QByteArray() << 0 << QStringLiteral("answer larger than allowed")
        << int(http::TEchec::Autre);
    QTest::newRow("body over the cap") << QByteArray("/gros") << QByteArray() << 0
                                       << QStringLiteral("answer larger than allowed") << int(http::TEchec::Autre);
}

void TestHttp::reponses()
{
    QFETCH(QByteArray, chemin);
    QFETCH(QByteArray, corps);
    QFETCH(int, statut);
    QFETCH(QString, erreur);
    QFETCH(int, echec);
    http::TOptions vOptions;
    vOptions.tailleMax = 1000;
    const QUrl vUrl = FServeur.url(chemin);
    const http::TReponse vReponse = surUnFil([&] { return http::get(vUrl, vOptions); });
    QCOMPARE(vReponse.erreur, erreur);
    QCOMPARE(int(vReponse.echec), echec);
    QCOMPARE(vReponse.corps, corps);
    if (statut != 0) // 0: whatever status came before the failure
        QCOMPARE(vReponse.statut, statut);
}

void TestHttp::requeteConditionnelle()
{
    TServeurHttpTest::TReponse vNonModifie = TServeurHttpTest::reponse(304, {});
    FServeur.ajoute("/flux", vNonModifie);
    http::TOptions vOptions;
    vOptions.accept = "application/json";
    vOptions.validateurs = {"\"v1\"", "Mon, 01 Jan 2024 00:00:00 GMT"};
    const QUrl vUrl = FServeur.url("/flux");
    const http::TReponse vReponse = surUnFil([&] { return http::get(vUrl, vOptions); });
    QVERIFY2(vReponse.nonModifie(), qPrintable(vReponse.erreur));
    QCOMPARE(vReponse.validateurs.etag, QByteArray("\"v1\""));
    QCOMPARE(vReponse.validateurs.derniereModification, QByteArray("Mon, 01 Jan 2024 00:00:00 GMT"));
    const TServeurHttpTest::TRequete vRecue = FServeur.requetesRecues().constLast();
    QCOMPARE(vRecue.entete("If-None-Match"), QByteArray("\"v1\""));
    QCOMPARE(vRecue.entete("If-Modified-Since"), QByteArray("Mon, 01 Jan 2024 00:00:00 GMT"));
    QCOMPARE(vRecue.entete("Accept"), QByteArray("application/json"));
    QCOMPARE(vRecue.entete("User-Agent"), http::userAgent());

    // Without validators a 304 is no success.
    const http::TReponse vSans = surUnFil([&] { return http::get(vUrl); });
    QCOMPARE(vSans.erreur, QStringLiteral("HTTP status 304"));
    QCOMPARE(vSans.echec, http::TEchec::Statut);
}

void TestHttp::progressionAnnulee()
{
    FServeur.ajoute("/lent", TServeurHttpTest::reponse(200, QByteArray(4000, 'l')), {500, 20});
    QList<QPair<qint64, qint64>> vAppels;
    http::TOptions vOptions;
    vOptions.progression = [&vAppels](qint64 pRecus, qint64 pTotal) {
        vAppels.append({pRecus, pTotal});
        return pRecus < 1000;
    };
    const QUrl vUrl = FServeur.url("/lent");
    const http::TReponse vReponse = surUnFil([&] { return http::get(vUrl, vOptions); });
    QCOMPARE(vReponse.erreur, QStringLiteral("cancelled"));
    QCOMPARE(vReponse.echec, http::TEchec::Autre);
    QVERIFY(!vAppels.isEmpty());
    QCOMPARE(vAppels.constLast().second, 4000);
    QVERIFY(vAppels.constLast().first >= 1000 && vAppels.constLast().first < 4000);
}

void TestHttp::serveurAbsent()
{
    // A port nobody listens on any more.
    QTcpServer vEcoute;
    QVERIFY(vEcoute.listen(QHostAddress::LocalHost));
    const quint16 vPort = vEcoute.serverPort();
    vEcoute.close();
    const QUrl vUrl(QStringLiteral("http://127.0.0.1:%1/rien").arg(vPort));
    const http::TReponse vReponse = surUnFil([&] { return http::get(vUrl); });
    QVERIFY(!vReponse.ok());
    QCOMPARE(vReponse.echec, http::TEchec::Connexion);
    QCOMPARE(vReponse.statut, 0);
}

QTEST_GUILESS_MAIN(TestHttp)
#include "tst_http.moc"
