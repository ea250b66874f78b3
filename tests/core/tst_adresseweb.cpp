#include "AdresseWeb.h"

#include <QRegularExpression>
#include <QTest>

// Which links from the feeds may reach the desktop's opener.
class TestAdresseWeb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesWeb_data();
    void pagesWeb();
    void refusDansLeJournal();
};

void TestAdresseWeb::pagesWeb_data()
{
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<bool>("page");
    QTest::newRow("https") << "https://www.zelvo.example/news?id=1#haut" << true;
    QTest::newRow("http") << "http://zelvo.example" << true;
    QTest::newRow("schema en capitales") << "HTTPS://zelvo.example/a" << true;
    QTest::newRow("espaces autour") << "  https://zelvo.example/a  " << true;
    QTest::newRow("programme") << "/usr/bin/xterm" << false;
    QTest::newRow("lanceur") << "file:///home/moi/.local/share/applications/x.desktop" << false;
    QTest::newRow("fichier sans hote") << "file:/etc/passwd" << false;
    QTest::newRow("chemin relatif") << "xterm" << false;
    QTest::newRow("sans schema") << "www.zelvo.example/a" << false;
    QTest::newRow("ftp") << "ftp://zelvo.example/a" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("courriel") << "mailto:info@zelvo.example" << false;
    QTest::newRow("http sans hote") << "http:///usr/bin/xterm" << false;
    QTest::newRow("vide") << "" << false;
}

void TestAdresseWeb::pagesWeb()
{
    QFETCH(QString, adresse);
    QFETCH(bool, page);
    QCOMPARE(estCeQueLAdresseEstUnePageWeb(adresse), page);
    if (!page && !adresse.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("link refused")));
    QCOMPARE(accepteLienDuFlux(adresse), page);
}

void TestAdresseWeb::refusDansLeJournal()
{
    // Said in the log, without the account an address may carry.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^link refused.*ftp://zelvo.example/a\"$")));
    QVERIFY(!accepteLienDuFlux(QStringLiteral("ftp://moi:secret@zelvo.example/a?jeton=123")));
    // An empty address is no address: nothing to say.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    QVERIFY(!accepteLienDuFlux(QString()));
    QVERIFY(!accepteLienDuFlux(QStringLiteral("  ")));
}

QTEST_GUILESS_MAIN(TestAdresseWeb)
#include "tst_adresseweb.moc"
