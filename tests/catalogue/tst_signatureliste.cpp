#include "ChargeSurUnFil.h"
#include "ChargementCatalogue.h"
#include "EnvironnementCatalogue.h"
#include "LogicielsJson.h"
#include "LogicielsXml.h"
#include "ServeurDistributionDemo.h"
#include "SignatureListe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/evp.h>

#include <memory>

namespace {

const QString LISTE = QStringLiteral("logiciel/live.xml");
const QString SIGNATURE = QStringLiteral("logiciel/live.xml.sig");
// Before the list: ZSELECTOR 2.1.0.0 from the catalogue file; the list brings 2.1.0.3.
const QString VERSION_CATALOGUE = QStringLiteral("2.1.0.0");
const QString VERSION_LISTE = QStringLiteral("2.1.0.3");

using TClePrivee = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

TClePrivee nouvelleCle()
{
    return TClePrivee(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free);
}

QByteArray clePublique(EVP_PKEY *pCle)
{
    QByteArray vCle(32, '\0');
    size_t vTaille = static_cast<size_t>(vCle.size());
    if (EVP_PKEY_get_raw_public_key(pCle, reinterpret_cast<unsigned char *>(vCle.data()), &vTaille) != 1)
        return {};
    return vCle;
}

QByteArray signe(EVP_PKEY *pCle, quint64 pCompteur, const QByteArray &pListe)
{
    const QByteArray vMessage = signatureliste::messageSigne(pCompteur, pListe);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> vContexte(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    QByteArray vSignature(64, '\0');
    size_t vTaille = static_cast<size_t>(vSignature.size());
    if (!vContexte || EVP_DigestSignInit(vContexte.get(), nullptr, nullptr, nullptr, pCle) != 1 ||
        EVP_DigestSign(vContexte.get(), reinterpret_cast<unsigned char *>(vSignature.data()), &vTaille,
                       reinterpret_cast<const unsigned char *>(vMessage.constData()),
                       static_cast<size_t>(vMessage.size())) != 1)
        return {};
    return vSignature;
}

QByteArray fichierSignature(EVP_PKEY *pCle, quint64 pCompteur, const QByteArray &pListe)
{
    return signatureliste::ecritSignature({pCompteur, signe(pCle, pCompteur, pListe)});
}

} // namespace

class TestSignatureListe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void verification_data();
    void verification();
    void lectureDuFichier_data();
    void lectureDuFichier();
    void copiesGardeesVerifiees();
    void sansCleLaListeEstApplique();
    void listeDeDemoSignee();

private:
    TClePrivee FCle{nullptr, &EVP_PKEY_free};
    TClePrivee FAutreCle{nullptr, &EVP_PKEY_free};
    std::unique_ptr<TEnvironnementCatalogue> FEnvironnement;
    std::unique_ptr<TServeurDistributionDemo> FServeur;
};

void TestSignatureListe::initTestCase()
{
    FCle = nouvelleCle();
    FAutreCle = nouvelleCle();
    QVERIFY(FCle && FAutreCle);
    QCOMPARE(clePublique(FCle.get()).size(), 32);
}

void TestSignatureListe::init()
{
    FEnvironnement = std::make_unique<TEnvironnementCatalogue>();
    QVERIFY(FEnvironnement->valide());
    FServeur = std::make_unique<TServeurDistributionDemo>();
    QVERIFY(FServeur->demarre());
    FServeur->devientLeServeurDuHub();
    signatureliste::fixeClePublique(clePublique(FCle.get()));
}

void TestSignatureListe::cleanup()
{
    signatureliste::retablitClePublique();
    FServeur.reset();
    FEnvironnement.reset();
}

// One rule: a list reaches the catalogue only with a good signature by the build's key and a
// publication counter no lower than the last one accepted.
void TestSignatureListe::verification_data()
{
    QTest::addColumn<int>("compteurSigne");    // the counter the signature covers
    QTest::addColumn<int>("compteurAnnonce");  // the counter the signature file states
    QTest::addColumn<int>("dernierAccepte");   // kept from an earlier load; -1: none kept
    QTest::addColumn<bool>("autreCle");        // signed by a key the hub does not know
    QTest::addColumn<bool>("sansSignature");   // no signature file beside the list
    QTest::addColumn<bool>("octetChange");     // one byte of the list changed after signing
    QTest::addColumn<QByteArray>("illisible"); // the signature file's text, when not a real one
    QTest::addColumn<bool>("acceptee");
    QTest::addColumn<int>("compteurGarde"); // the counter kept afterwards; -1: none

    QTest::newRow("bonne signature") << 5 << 5 << -1 << false << false << false << QByteArray() << true << 5;
    QTest::newRow("publication suivante") << 6 << 6 << 5 << false << false << false << QByteArray() << true << 6;
    QTest::newRow("même publication relue") << 5 << 5 << 5 << false << false << false << QByteArray() << true << 5;
    QTest::newRow("signature absente") << 5 << 5 << -1 << false << true << false << QByteArray() << false << -1;
    QTest::newRow("un octet changé") << 5 << 5 << -1 << false << false << true << QByteArray() << false << -1;
    QTest::newRow("une autre clé") << 5 << 5 << -1 << true << false << false << QByteArray() << false << -1;
    QTest::newRow("liste plus ancienne rejouée")
        << 4 << 4 << 5 << false << false << false << QByteArray() << false << 5;
    QTest::newRow("compteur annoncé changé") << 4 << 9 << 5 << false << false << false << QByteArray() << false << 5;
    QTest::newRow("fichier illisible") << 5 << 5 << -1 << false << false << false
                                       << QByteArray("<html>not found</html>") << false << -1;
    QTest::newRow("signature tronquée") << 5 << 5 << -1 << false << false << false
                                        << QByteArray("compteur 5\nsignature AAAA\n") << false << -1;
}

void TestSignatureListe::verification()
{
    QFETCH(int, compteurSigne);
    QFETCH(int, compteurAnnonce);
    QFETCH(int, dernierAccepte);
    QFETCH(bool, autreCle);
    QFETCH(bool, sansSignature);
    QFETCH(bool, octetChange);
    QFETCH(QByteArray, illisible);
    QFETCH(bool, acceptee);
    QFETCH(int, compteurGarde);

    if (dernierAccepte >= 0)
        QVERIFY(signatureliste::retientCompteur(static_cast<quint64>(dernierAccepte)));
    QByteArray vListe = FServeur->lit(LISTE);
    QVERIFY(vListe.contains(VERSION_LISTE.toLatin1()));
    EVP_PKEY *vCle = autreCle ? FAutreCle.get() : FCle.get();
    QByteArray vSignature = signatureliste::ecritSignature(
        {static_cast<quint64>(compteurAnnonce), signe(vCle, static_cast<quint64>(compteurSigne), vListe)});
    if (!illisible.isEmpty())
        vSignature = illisible;
    if (octetChange)
        vListe.replace(VERSION_LISTE.toLatin1(), QByteArray("2.1.0.4"));
    QVERIFY(FServeur->ecrit(LISTE, vListe));
    if (sansSignature)
        QVERIFY(FServeur->supprime(SIGNATURE));
    else
        QVERIFY(FServeur->ecrit(SIGNATURE, vSignature));

    TLogicielsJson vCatalogue(false);
    chargeCatalogue(vCatalogue);
    const QString vHubAvant = vCatalogue.derniereVersion();
    TLogicielsXml vListeHub;
    QCOMPARE(chargeListe(vListeHub, vCatalogue), acceptee);
    QCOMPARE(vListeHub.erreur().isEmpty(), acceptee);

    const TLogicielJson *vSelector = vCatalogue.getLogicielFromXiocd(QStringLiteral("ZSELECTOR"));
    QVERIFY(vSelector);
    if (acceptee) {
        QCOMPARE(vSelector->derniereVersion(), VERSION_LISTE);
        QVERIFY(!vSelector->sha256().isEmpty());
        QCOMPARE(vListeHub.signatureRecue(), vSignature);
    } else {
        // Nothing of a refused list: no newer release offered, no installer address, no digest,
        // and the hub's own release stays what it was.
        QVERIFY(vListeHub.erreur().startsWith(QLatin1String("release list refused")));
        QCOMPARE(vSelector->derniereVersion(), VERSION_CATALOGUE);
        QVERIFY(vSelector->sha256().isEmpty());
        QCOMPARE(vCatalogue.derniereVersion(), vHubAvant);
        QVERIFY(vCatalogue.sha256().isEmpty());
        QVERIFY(vListeHub.texteRecu().isEmpty());
    }
    if (compteurGarde < 0)
        QVERIFY(!QFile::exists(signatureliste::fichierCompteur()));
    else
        QCOMPARE(signatureliste::dernierCompteur(), static_cast<quint64>(compteurGarde));
}

void TestSignatureListe::lectureDuFichier_data()
{
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<bool>("lu");

    const QByteArray vSignature = QByteArray(64, 'x').toBase64();
    QTest::newRow("bien formé") << ("compteur 12\nsignature " + vSignature + "\n") << true;
    QTest::newRow("fins de ligne Windows") << ("compteur 12\r\nsignature " + vSignature + "\r\n") << true;
    QTest::newRow("vide") << QByteArray() << false;
    QTest::newRow("compteur négatif") << ("compteur -1\nsignature " + vSignature) << false;
    QTest::newRow("compteur trop grand") << ("compteur 99999999999999999999\nsignature " + vSignature) << false;
    QTest::newRow("ordre inversé") << ("signature " + vSignature + "\ncompteur 12") << false;
    QTest::newRow("ligne en trop") << ("compteur 12\nsignature " + vSignature + "\nautre 1") << false;
    QTest::newRow("base64 invalide") << QByteArray("compteur 12\nsignature ***\n") << false;
    QTest::newRow("signature courte") << ("compteur 12\nsignature " + QByteArray(63, 'x').toBase64()) << false;
    QTest::newRow("très long") << ("compteur 12\nsignature " + vSignature + QByteArray(2000, ' ')) << false;
}

void TestSignatureListe::lectureDuFichier()
{
    QFETCH(QByteArray, texte);
    QFETCH(bool, lu);
    const auto vSignature = signatureliste::litSignature(texte);
    QCOMPARE(vSignature.has_value(), lu);
    if (lu) {
        QCOMPARE(vSignature->compteur, quint64(12));
        QCOMPARE(vSignature->signature, QByteArray(64, 'x'));
    }
}

// The copies kept for the next start are checked as the list itself: a kept list whose signature
// is gone or does not match is not applied.
void TestSignatureListe::copiesGardeesVerifiees()
{
    const QByteArray vListe = FServeur->lit(LISTE);
    QVERIFY(FServeur->ecrit(SIGNATURE, fichierSignature(FCle.get(), 3, vListe)));
    QTemporaryDir vCopies;
    QVERIFY(vCopies.isValid());
    const QString vFichier = TLogicielsJson::getNomFichierJson(QString()).nomFichier;
    const TCatalogueCharge vCharge =
        surUnFil([&] { return chargementcatalogue::telecharge(vFichier, vCopies.path()); });
    QVERIFY2(vCharge.liste.erreur().isEmpty(), qPrintable(vCharge.liste.erreur()));
    const QDir vDossier(vCopies.path());
    QVERIFY(QFile::exists(vDossier.filePath(signatureliste::NOM_FICHIER_SIGNATURE)));
    // The texts received are in the copies; the load holds only what was read from them.
    QVERIFY(QFileInfo(vDossier.filePath(vFichier)).size() > 0);
    QVERIFY(QFileInfo(vDossier.filePath(chargementcatalogue::FICHIER_COPIE_LISTE)).size() > 0);
    QVERIFY(vCharge.catalogue->texteRecu().isEmpty());
    QVERIFY(vCharge.liste.texteRecu().isEmpty());
    QVERIFY(vCharge.liste.signatureRecue().isEmpty());

    const auto vVersionDesCopies = [&] {
        const TCatalogueCharge vCopie = chargementcatalogue::litCopies(vFichier, vCopies.path());
        const TLogicielJson *vSelector = vCopie.catalogue->getLogicielFromXiocd(QStringLiteral("ZSELECTOR"));
        return vSelector ? vSelector->derniereVersion() : QString();
    };
    QCOMPARE(vVersionDesCopies(), VERSION_LISTE);

    // A kept list changed on disk: refused (and left for the next good load to replace).
    QFile vCopieListe(vDossier.filePath(chargementcatalogue::FICHIER_COPIE_LISTE));
    QVERIFY(vCopieListe.open(QIODevice::ReadWrite));
    QByteArray vTexte = vCopieListe.readAll();
    vTexte.replace(VERSION_LISTE.toLatin1(), "9.9.9.9");
    const auto contenuCopie = [&vDossier] {
        QFile vCopie(vDossier.filePath(chargementcatalogue::FICHIER_COPIE_LISTE));
        return vCopie.open(QIODevice::ReadOnly) ? vCopie.readAll() : QByteArray();
    };
    QVERIFY(vCopieListe.seek(0) && vCopieListe.write(vTexte) == vTexte.size());
    vCopieListe.close();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("kept copy.*refused: bad signature")));
    QCOMPARE(vVersionDesCopies(), VERSION_CATALOGUE);
    QCOMPARE(contenuCopie(), vTexte);

    // A fresh list signed by another key: said in the log, and no copy of it kept.
    QVERIFY(FServeur->ecrit(SIGNATURE, fichierSignature(FAutreCle.get(), 4, vListe)));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("release list refused: bad signature")));
    const TCatalogueCharge vRefusee =
        surUnFil([&] { return chargementcatalogue::telecharge(vFichier, vCopies.path()); });
    QVERIFY(vRefusee.catalogueLu);
    QCOMPARE(contenuCopie(), vTexte);
    QCOMPARE(signatureliste::dernierCompteur(), quint64(3));
}

// A build that names no key behaves as before: the list applies without a signature file.
void TestSignatureListe::sansCleLaListeEstApplique()
{
    signatureliste::fixeClePublique({});
    QVERIFY(!signatureliste::active());
    QVERIFY(FServeur->supprime(SIGNATURE));
    TLogicielsJson vCatalogue(false);
    chargeCatalogue(vCatalogue);
    TLogicielsXml vListe;
    QVERIFY(chargeListe(vListe, vCatalogue));
    QCOMPARE(vCatalogue.getLogicielFromXiocd(QStringLiteral("ZSELECTOR"))->derniereVersion(), VERSION_LISTE);
    QVERIFY(!QFile::exists(signatureliste::fichierCompteur()));
}

// The demo data is signed with the demo key that the demo build names.
void TestSignatureListe::listeDeDemoSignee()
{
    QFile vClePublique(QStringLiteral(ZELVO_CLE_DEMO_PUBLIQUE));
    QVERIFY(vClePublique.open(QIODevice::ReadOnly));
    const QByteArray vCle = QByteArray::fromHex(vClePublique.readAll().trimmed());
    QCOMPARE(vCle.size(), 32);
    signatureliste::fixeClePublique(vCle);
    TLogicielsJson vCatalogue(false);
    chargeCatalogue(vCatalogue);
    TLogicielsXml vListe;
    QVERIFY2(chargeListe(vListe, vCatalogue), qPrintable(vListe.erreur()));
    QCOMPARE(vCatalogue.getLogicielFromXiocd(QStringLiteral("ZSELECTOR"))->derniereVersion(), VERSION_LISTE);
    QVERIFY(signatureliste::dernierCompteur() >= 1);
}

QTEST_GUILESS_MAIN(TestSignatureListe)
#include "tst_signatureliste.moc"
