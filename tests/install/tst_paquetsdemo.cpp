#include "GenreInstallateur.h"
#include "ServeurDistributionDemo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

Q_DECLARE_METATYPE(TGenreInstallateur)

// The demo's programs that the build makes, a Debian package and an AppImage: the signed release
// list names them with the digest of the bytes the build made, the catalogue offers them in every
// language, and the hub takes each for what it is.
class TestPaquetsDemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void fichierDeLaListe_data();
    void fichierDeLaListe();
    void paquetDebian();
    void appImageLancee();
    void catalogue_data();
    void catalogue();
    void servisParLeServeur_data();
    void servisParLeServeur();

private:
    struct TEntree {
        QString version;
        QString fichier; // relative to "logiciel/"
        QString sha256;
    };
    // The release list's entry for pXiocd; empty when it has none.
    static TEntree entreeDeLaListe(const QString &pXiocd);
    // The file that the build made for that entry.
    static QString fichierConstruit(const TEntree &pEntree);
    // Runs pProgramme, its standard output; fails the test when it does not end with status 0.
    static QByteArray sortieDe(const QString &pProgramme, const QStringList &pArguments);

    std::unique_ptr<QTemporaryDir> FDossier;
};

namespace {

const QString CODE_PAQUET = QStringLiteral("ZCHECK");
const QString CODE_APPIMAGE = QStringLiteral("ZPSYCHRO");

void lignesDesDeuxProgrammes()
{
    QTest::newRow("Debian package") << CODE_PAQUET << TGenreInstallateur::PaquetDeb;
    QTest::newRow("AppImage") << CODE_APPIMAGE << TGenreInstallateur::AppImage;
}

} // namespace

void TestPaquetsDemo::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
}

TestPaquetsDemo::TEntree TestPaquetsDemo::entreeDeLaListe(const QString &pXiocd)
{
    QFile vListe(TServeurDistributionDemo::dossierDonneesDemo() + QStringLiteral("/logiciel/live.xml"));
    if (!vListe.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader vLecteur(&vListe);
    TEntree vEntree;
    bool vDedans = false;
    while (!vLecteur.atEnd()) {
        vLecteur.readNext();
        if (vLecteur.isStartElement() && vLecteur.name() == pXiocd) {
            vDedans = true;
        } else if (vLecteur.isEndElement() && vLecteur.name() == pXiocd) {
            return vEntree;
        } else if (vDedans && vLecteur.isStartElement()) {
            const QString vNom = vLecteur.name().toString();
            const QString vTexte = vLecteur.readElementText().trimmed();
            if (vNom == QLatin1String("version"))
                vEntree.version = vTexte;
            else if (vNom == QLatin1String("nom_fichier_a_telecharger"))
                vEntree.fichier = vTexte;
            else if (vNom == QLatin1String("sha256"))
                vEntree.sha256 = vTexte;
        }
    }
    return {};
}

QString TestPaquetsDemo::fichierConstruit(const TEntree &pEntree)
{
    return TServeurDistributionDemo::dossierPaquetsDemo() + QStringLiteral("/logiciel/") + pEntree.fichier;
}

QByteArray TestPaquetsDemo::sortieDe(const QString &pProgramme, const QStringList &pArguments)
{
    QProcess vProcessus;
    vProcessus.setProcessChannelMode(QProcess::SeparateChannels);
    vProcessus.start(pProgramme, pArguments);
    if (!vProcessus.waitForFinished(30000) || vProcessus.exitStatus() != QProcess::NormalExit ||
        vProcessus.exitCode() != 0) {
        qWarning() << pProgramme << pArguments << vProcessus.readAllStandardError();
        return QByteArray("(failed)");
    }
    return vProcessus.readAllStandardOutput();
}

void TestPaquetsDemo::fichierDeLaListe_data()
{
    QTest::addColumn<QString>("xiocd");
    QTest::addColumn<TGenreInstallateur>("genre");
    lignesDesDeuxProgrammes();
}

// The list names a file the build made, of the right kind, with the digest of its bytes.
void TestPaquetsDemo::fichierDeLaListe()
{
    QFETCH(QString, xiocd);
    QFETCH(TGenreInstallateur, genre);

    const TEntree vEntree = entreeDeLaListe(xiocd);
    QVERIFY2(!vEntree.fichier.isEmpty(), qPrintable(xiocd + " is not in the demo release list"));
    QVERIFY(vEntree.fichier.startsWith(QLatin1String("installeurs/")));
    QFile vFichier(fichierConstruit(vEntree));
    QVERIFY2(vFichier.open(QIODevice::ReadOnly), qPrintable(vFichier.fileName()));
    QCOMPARE(genreDuFichier(vFichier.fileName()), genre);
    const QString vEmpreinte =
        QString::fromLatin1(QCryptographicHash::hash(vFichier.readAll(), QCryptographicHash::Sha256).toHex());
    QCOMPARE(vEntree.sha256, vEmpreinte);
}

// A valid Debian package, named after the code, at the list's version, installing the program and
// its version file under /opt/zelvo/, where the catalogue's program folder points.
void TestPaquetsDemo::paquetDebian()
{
    const QString vDpkgDeb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
    QVERIFY2(!vDpkgDeb.isEmpty(), "dpkg-deb is needed (Debian package dpkg)");
    const TEntree vEntree = entreeDeLaListe(CODE_PAQUET);
    const QString vPaquet = fichierConstruit(vEntree);

    QCOMPARE(sortieDe(vDpkgDeb, {QStringLiteral("--field"), vPaquet, QStringLiteral("Package")}).trimmed(),
             QByteArray("zelvo-") + CODE_PAQUET.toLower().toLatin1());
    QCOMPARE(sortieDe(vDpkgDeb, {QStringLiteral("--field"), vPaquet, QStringLiteral("Version")}).trimmed(),
             vEntree.version.toLatin1());
    QCOMPARE(sortieDe(vDpkgDeb, {QStringLiteral("--field"), vPaquet, QStringLiteral("Architecture")}).trimmed(),
             QByteArray("all"));

    // Its content, unpacked as dpkg would put it under the root.
    const QString vRacine = FDossier->filePath(QStringLiteral("racine"));
    QCOMPARE(sortieDe(vDpkgDeb, {QStringLiteral("--extract"), vPaquet, vRacine}), QByteArray());
    const QString vProgramme = vRacine + QStringLiteral("/opt/zelvo/zcheck/zcheck");
    QVERIFY(QFileInfo(vProgramme).isExecutable());
    QFile vVersion(vProgramme + QStringLiteral(".version"));
    QVERIFY(vVersion.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(vVersion.readAll()).trimmed(), vEntree.version);
    QVERIFY(sortieDe(vProgramme, {}).contains(vEntree.version.toUtf8()));

    // The catalogue's program folder, under /opt, is that program.
    QFile vCatalogue(TServeurDistributionDemo::dossierDonneesDemo() +
                     QStringLiteral("/logiciel/zelvoSoftwareHub/json/live_EN.json"));
    QVERIFY(vCatalogue.open(QIODevice::ReadOnly));
    const QJsonArray vLogiciels =
        QJsonDocument::fromJson(vCatalogue.readAll())[QLatin1String("listeLogicielsJson")].toArray();
    QString vDossier;
    for (const QJsonValue &vLogiciel : vLogiciels) {
        if (vLogiciel[QLatin1String("xiocd")].toString() == CODE_PAQUET)
            vDossier = vLogiciel[QLatin1String("repertoireProgramFiles")].toString();
    }
    QCOMPARE(QStringLiteral("/opt/") + QString(vDossier).replace(QLatin1Char('\\'), QLatin1Char('/')),
             QStringLiteral("/opt/zelvo/zcheck/zcheck"));
}

// The AppImage is a program of this machine that says which release it is, and nothing more.
void TestPaquetsDemo::appImageLancee()
{
    const TEntree vEntree = entreeDeLaListe(CODE_APPIMAGE);
    const QString vAppImage = fichierConstruit(vEntree);
    QVERIFY(QFileInfo(vAppImage).isExecutable());
    const QByteArray vSortie = sortieDe(vAppImage, {});
    QVERIFY2(vSortie.startsWith("Zelvo Psychro " + vEntree.version.toUtf8()), vSortie.constData());
}

void TestPaquetsDemo::catalogue_data()
{
    QTest::addColumn<QString>("langue");
    QTest::addColumn<QString>("xiocd");
    for (const QString &vLangue : {QStringLiteral("FR"), QStringLiteral("EN"), QStringLiteral("ES")}) {
        for (const QString &vCode : {CODE_PAQUET, CODE_APPIMAGE})
            QTest::addRow("%s %s", qPrintable(vLangue), qPrintable(vCode)) << vLangue << vCode;
    }
}

// Each language's catalogue offers both, as a desktop program downloaded from the file the list
// names, with their texts in that language first and their pictures served beside them.
void TestPaquetsDemo::catalogue()
{
    QFETCH(QString, langue);
    QFETCH(QString, xiocd);

    const QString vDossier = TServeurDistributionDemo::dossierDonneesDemo() + QStringLiteral("/logiciel/");
    QFile vCatalogue(vDossier + QStringLiteral("zelvoSoftwareHub/json/live_%1.json").arg(langue));
    QVERIFY(vCatalogue.open(QIODevice::ReadOnly));
    const QJsonArray vLogiciels =
        QJsonDocument::fromJson(vCatalogue.readAll())[QLatin1String("listeLogicielsJson")].toArray();
    QJsonObject vLogiciel;
    for (const QJsonValue &vValeur : vLogiciels) {
        if (vValeur[QLatin1String("xiocd")].toString() == xiocd)
            vLogiciel = vValeur.toObject();
    }
    QVERIFY2(!vLogiciel.isEmpty(), qPrintable(xiocd + " is not in the catalogue of " + langue));
    QCOMPARE(vLogiciel[QLatin1String("destination")].toString(), QStringLiteral("desktop"));
    QCOMPARE(vLogiciel[QLatin1String("derniereVersion")].toString(), entreeDeLaListe(xiocd).version);
    QCOMPARE(vLogiciel[QLatin1String("urlDeTelechargement")].toString(),
             QStringLiteral("@URL_SERVEUR@/logiciel/") + entreeDeLaListe(xiocd).fichier);
    for (const char *vTexte : {"description", "sousTitreLogiciel", "descriptionFull", "famille"}) {
        const QJsonArray vLibelles = vLogiciel[QLatin1String(vTexte)].toArray();
        QCOMPARE(vLibelles.size(), 3);
        QCOMPARE(vLibelles.first()[QLatin1String("langue")].toString(), langue);
        QVERIFY(!vLibelles.first()[QLatin1String("libelle")].toString().isEmpty());
    }
    QStringList vImages{vLogiciel[QLatin1String("icone")].toString(), vLogiciel[QLatin1String("jaquette")].toString()};
    const QJsonArray vEcrans = vLogiciel[QLatin1String("imagesLogiciel")].toArray();
    for (const QJsonValue &vEcran : vEcrans)
        vImages.append(vEcran[QLatin1String("url")].toString());
    QCOMPARE(vImages.size(), 4);
    for (const QString &vImage : std::as_const(vImages)) {
        QVERIFY2(vImage.startsWith(QLatin1String("@URL_SERVEUR@/logiciel/")), qPrintable(vImage));
        QVERIFY2(QFileInfo(vDossier + vImage.mid(23)).isFile(), qPrintable(vImage));
    }
}

void TestPaquetsDemo::servisParLeServeur_data()
{
    QTest::addColumn<QString>("xiocd");
    QTest::addColumn<TGenreInstallateur>("genre");
    lignesDesDeuxProgrammes();
}

// The demo server serves the file whole, announcing its size, as the hub downloads it.
void TestPaquetsDemo::servisParLeServeur()
{
    QFETCH(QString, xiocd);

    TServeurDistributionDemo vServeur;
    QVERIFY(vServeur.demarre());
    const TEntree vEntree = entreeDeLaListe(xiocd);
    QFile vFichier(fichierConstruit(vEntree));
    QVERIFY(vFichier.open(QIODevice::ReadOnly));
    const QByteArray vAttendu = vFichier.readAll();

    QNetworkAccessManager vReseau;
    vReseau.setProxy(QNetworkProxy::NoProxy);
    std::unique_ptr<QNetworkReply> vReponse(
        vReseau.get(QNetworkRequest(QUrl(vServeur.url() + QStringLiteral("/logiciel/") + vEntree.fichier))));
    QSignalSpy vFin(vReponse.get(), &QNetworkReply::finished);
    QVERIFY(vFin.wait(10000));
    QCOMPARE(vReponse->error(), QNetworkReply::NoError);
    QCOMPARE(vReponse->header(QNetworkRequest::ContentLengthHeader).toLongLong(), vAttendu.size());
    QCOMPARE(vReponse->readAll(), vAttendu);
}

QTEST_GUILESS_MAIN(TestPaquetsDemo)
#include "tst_paquetsdemo.moc"
