/*
 * Tests pagevideo, which builds the local page the browser loads to play a tutorial. pageDeLaVideo
 * turns a feed's video code and an embed address into a single iframe, and adresseDeLaVideo checks
 * the code alone. echappeAttribut escapes text for an attribute, and ecritPage writes the page
 * owner-only. init gives each test a fresh temporary folder as XDG_DATA_HOME, so cheminPage
 * resolves inside it, and cleanup deletes the folder. The rows expect a code made of an id of
 * letters, digits, "-" and "_", followed by optional "&name=value" pairs.
 */
#include "PageVideo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Returns a file's permission bits, or -1 when stat fails.
int mode(const QString &pChemin)
{
    struct stat vEtat {
    };
    if (::stat(QFile::encodeName(pChemin).constData(), &vEtat) != 0)
        return -1;
    // Masking with 0777 drops the file-type and special bits, so an owner-only regular file
    // compares equal to 0600.
    return static_cast<int>(vEtat.st_mode & 0777);
}

} // namespace

// The local page through which the browser plays a tutorial: what a feed's video code may put in it.
class TestPageVideo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void codesAcceptes_data();
    void codesAcceptes();
    void codesRefuses_data();
    void codesRefuses();
    void attributEchappe_data();
    void attributEchappe();
    void adresseEmbedEchappee();
    void fichierDuProprietaireSeul();
    void fichierRemplace();
    void cheminDansLeDossierDuHub();

private:
    static const QString EMBED;
    std::unique_ptr<QTemporaryDir> FDossier;
};

const QString TestPageVideo::EMBED = QStringLiteral("https://www.youtube.com/embed/");

void TestPageVideo::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    // Set before each test, so every path cheminPage returns falls under this test's own folder.
    qputenv("XDG_DATA_HOME", FDossier->path().toUtf8());
}

void TestPageVideo::cleanup()
{
    FDossier.reset();
}

void TestPageVideo::codesAcceptes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("source");

    QTest::newRow("id") << "abc123" << EMBED + "abc123";
    QTest::newRow("tirets et soulignés") << "a-B_9-z" << EMBED + "a-B_9-z";
    // The first "&" of the code becomes the "?" of the address.
    QTest::newRow("un paramètre") << "abc123&t=30s" << EMBED + "abc123?t=30s";
    // Later "&" separators are written as "&amp;" because the address sits inside an HTML
    // attribute.
    QTest::newRow("deux paramètres") << "abc123&t=30s&list=PL_x-1" << EMBED + "abc123?t=30s&amp;list=PL_x-1";
    // Percent escapes followed by two hexadecimal digits pass through unchanged; the rows
    // "pourcent seul" and "pourcent non hexadécimal" are refused.
    QTest::newRow("valeur encodée") << "abc&q=%22a%20b%3C" << EMBED + "abc?q=%22a%20b%3C";
    QTest::newRow("valeur vide") << "abc&autoplay=" << EMBED + "abc?autoplay=";
}

void TestPageVideo::codesAcceptes()
{
    QFETCH(QString, code);
    QFETCH(QString, source);

    // An empty optional means the code was refused.
    const std::optional<QByteArray> vPage = pagevideo::pageDeLaVideo(code, EMBED);
    QVERIFY(vPage);
    // The exact bytes are compared, so any change to the size or the allow list of the iframe
    // shows here.
    QCOMPARE(QString::fromUtf8(*vPage),
             QStringLiteral("<iframe width=\"1085\" height=\"535\" src=\"%1\" frameborder=\"0\" "
                            "allow=\"accelerometer; autoplay; clipboard-write; encrypted-media; gyroscope; "
                            "picture-in-picture\" allowfullscreen></iframe>")
                 .arg(source));
}

void TestPageVideo::codesRefuses_data()
{
    QTest::addColumn<QString>("code");

    QTest::newRow("vide") << "";
    QTest::newRow("fin de l'attribut et script") << "abc\"><script>alert(1)</script>";
    QTest::newRow("apostrophe") << "abc' onload='alert(1)";
    QTest::newRow("second élément") << "abc<img src=x onerror=alert(1)>";
    QTest::newRow("espace") << "abc def";
    QTest::newRow("chemin") << "../../etc/passwd";
    QTest::newRow("adresse") << "abc/../../evil";
    QTest::newRow("schéma") << "javascript:alert(1)";
    // The id before the first "&" must not be empty.
    QTest::newRow("id vide") << "&t=30s";
    QTest::newRow("paramètre sans valeur") << "abc&t";
    QTest::newRow("paramètre sans nom") << "abc&=1";
    QTest::newRow("guillemet dans une valeur") << "abc&t=\"><script>x</script>";
    QTest::newRow("chevron dans un nom") << "abc&<b>=1";
    QTest::newRow("pourcent seul") << "abc&t=%2";
    QTest::newRow("pourcent non hexadécimal") << "abc&t=%zz";
    // Splitting on "&" gives "abc", "t=" and "quot;". "t=" is an empty value, which is accepted,
    // but "quot;" has no "=", so it fails as in the "paramètre sans valeur" row.
    QTest::newRow("entité") << "abc&t=&quot;";
    QTest::newRow("fragment") << "abc#x";
    QTest::newRow("question") << "abc?x=1";
    QTest::newRow("non ASCII") << "abcé";
    QTest::newRow("saut de ligne") << "abc\r\n<script>";
    // A regular expression's "$" also matches before a last line break.
    QTest::newRow("saut de ligne final") << "abc\n";
    // The same holds for a line break that ends the last parameter's value.
    QTest::newRow("saut de ligne final d'un paramètre") << "abc&t=30s\n";
    QTest::newRow("nul") << QStringLiteral("abc") + QChar(0) + QStringLiteral("x");
    // All 129 characters are valid, so this code is refused for its length alone.
    QTest::newRow("trop long") << QString(129, QLatin1Char('a'));
}

void TestPageVideo::codesRefuses()
{
    QFETCH(QString, code);
    // Both calls must refuse, so no page is ever built from a code the address check rejects.
    QVERIFY(!pagevideo::adresseDeLaVideo(code, EMBED));
    QVERIFY(!pagevideo::pageDeLaVideo(code, EMBED));
}

void TestPageVideo::attributEchappe_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("echappe");
    QTest::newRow("rien") << "abc"
                          << "abc";
    QTest::newRow("esperluette") << "a&b"
                                 << "a&amp;b";
    QTest::newRow("guillemets") << "\"'"
                                << "&quot;&#39;";
    QTest::newRow("chevrons") << "<script>"
                              << "&lt;script&gt;";
}

void TestPageVideo::attributEchappe()
{
    QFETCH(QString, texte);
    QFETCH(QString, echappe);
    QCOMPARE(pagevideo::echappeAttribut(texte), echappe);
}

void TestPageVideo::adresseEmbedEchappee()
{
    // The embed address comes from the environment: it cannot open a second element either.
    const std::optional<QByteArray> vPage = pagevideo::pageDeLaVideo("abc", "http://x/\"><script>alert(1)</script>/");
    QVERIFY(vPage);
    // Exactly two "<" remain, those of the iframe and of its closing tag; the escaped quote keeps
    // the injected script inside src.
    QCOMPARE(vPage->count('<'), 2);
    QVERIFY(!vPage->contains("<script"));
    QVERIFY(vPage->startsWith("<iframe ") && vPage->endsWith("></iframe>"));
}

void TestPageVideo::fichierDuProprietaireSeul()
{
    const QString vChemin = FDossier->filePath("url_001.html");
    // A page left readable by everyone by an earlier run is made private again.
    QFile vAncien(vChemin);
    QVERIFY(vAncien.open(QIODevice::WriteOnly));
    vAncien.write("ancien");
    vAncien.close();
    // Sets 0644 before the write, and the next check expects 0600.
    QVERIFY(vAncien.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                   QFileDevice::ReadGroup));
    QVERIFY(pagevideo::ecritPage(vChemin, *pagevideo::pageDeLaVideo("abc", EMBED)));
    QCOMPARE(mode(vChemin), 0600);
    // Also when it is made.
    QVERIFY(QFile::remove(vChemin));
    QVERIFY(pagevideo::ecritPage(vChemin, pagevideo::PAGE_VIDE));
    QCOMPARE(mode(vChemin), 0600);
}

void TestPageVideo::fichierRemplace()
{
    const QString vChemin = FDossier->filePath("url_001.html");
    QVERIFY(pagevideo::ecritPage(vChemin, *pagevideo::pageDeLaVideo("abc", EMBED)));
    // The second write replaces the first page completely instead of adding to it.
    QVERIFY(pagevideo::ecritPage(vChemin, pagevideo::PAGE_VIDE));
    QFile vFichier(vChemin);
    QVERIFY(vFichier.open(QIODevice::ReadOnly));
    QCOMPARE(vFichier.readAll(), QByteArray("<html><body></body></html>"));
    // A folder that is not there: the failure is told, nothing is made.
    QVERIFY(!pagevideo::ecritPage(FDossier->filePath("absent/url_001.html"), pagevideo::PAGE_VIDE));
    // An empty path is also reported as a failure.
    QVERIFY(!pagevideo::ecritPage(QString(), pagevideo::PAGE_VIDE));
}

void TestPageVideo::cheminDansLeDossierDuHub()
{
    // The hub's folder is created inside XDG_DATA_HOME once the path is asked for, as the next
    // check expects.
    QCOMPARE(pagevideo::cheminPage(), FDossier->filePath("ZelvoDigitalToolsHub/url_001.html"));
    QVERIFY(QFileInfo(FDossier->filePath("ZelvoDigitalToolsHub")).isDir());
}

QTEST_MAIN(TestPageVideo)
#include "tst_pagevideo.moc"
