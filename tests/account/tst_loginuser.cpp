/*
 * Checks how TLoginUser reads, normalises and writes back its local store: the profile Zelvo.dat,
 * with client and product sections, and the one-line JSON cache beside it. init gives each test a
 * fresh temporary folder and points XDG_DATA_HOME, XDG_DATA_DIRS and ZELVO_WINDOWS_DIR into it. A
 * controller built by cree() therefore sees only what the test wrote. Each test writes raw profile
 * or cache bytes, builds a controller, and compares the in-memory TClient and TLogiciel records or
 * the exact bytes written back. Counters, migration from the shared and legacy locations, an
 * unusable data folder and the language taken from the country are covered the same way.
 */
#include "FichierIni.h"
#include "ListesReference.h"
#include "LoginUser.h"
#include "OutilsTestCompte.h"

#include "Parametres.h"
#include "Utilitaires.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestLoginUser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void sansProfilPasDeCompte();
    void profilSansCompteRemisAZero();
    void valeursParDefaut();
    void paysNormalise_data();
    void paysNormalise();
    void agence_data();
    void agence();
    void ordreDesClesDansUnProfilNeuf();
    void migration_data();
    void migration();
    void compteurs_data();
    void compteurs();
    void compteursGardentLesOctets_data();
    void compteursGardentLesOctets();
    void cacheAllerRetour();
    void leCacheGagneSurLeProfil();
    void cacheVideOuIllisible_data();
    void cacheVideOuIllisible();
    void sectionsEtrangeresIntactes();
    void dossierZelvoImpossible();
    void langueDuPays_data();
    void langueDuPays();

private:
    // Builds a controller with the fixed product key "ZELVOORLIMO" and no callback. The tests
    // inspect its records straight after construction, so the constructor has already read the
    // store.
    std::unique_ptr<TLoginUser> cree() const;
    // Lies under the XDG_DATA_HOME set in init, so each test has its own profile.
    QString profil() const { return FDossier->filePath(QStringLiteral("data/Zelvo/Zelvo.dat")); }
    QString cache() const { return FDossier->filePath(QStringLiteral("data/Zelvo/ZelvoClientUnicode.json")); }
    // Makes the Zelvo folder first, then writes the bytes unchanged, keeping the CRLF line ends
    // the test gives.
    void ecrisProfil(const QByteArray &pContenu) const;
    // The non-empty E-MAIL is what makes the stored client count as an account: with E-MAIL empty
    // the record is reset (profilSansCompteRemisAZero). pCles is appended as it is, so each key
    // needs its own CRLF.
    static QByteArray sectionAvecCompte(const QByteArray &pCles);
    // The counters move only after a sign-in answer; the test calls the step directly.
    static void miseAJourDesCompteurs(TLoginUser &pLogin) { pLogin.miseAJourDesCompteurs(); }

    // Recreated by init and dropped by cleanup, which deletes the folder and everything the
    // controller wrote.
    std::unique_ptr<QTemporaryDir> FDossier;
};

void TestLoginUser::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    qputenv("XDG_DATA_HOME", FDossier->filePath(QStringLiteral("data")).toUtf8());
    // Lists the test's communs folder first, so migration finds the all-users profile there at
    // communs/Zelvo/Zelvo.dat.
    qputenv("XDG_DATA_DIRS", (FDossier->filePath(QStringLiteral("communs")) + QStringLiteral(":/usr/share")).toUtf8());
    // The legacy location that migration reads XIOCD.386 from.
    qputenv("ZELVO_WINDOWS_DIR", FDossier->filePath(QStringLiteral("windows")).toUtf8());
}

void TestLoginUser::cleanup()
{
    // Deleting the folder here means no profile or cache carries over into the next test.
    FDossier.reset();
}

std::unique_ptr<TLoginUser> TestLoginUser::cree() const
{
    // The second colour is the one themeLoginUser() reports afterwards.
    return std::make_unique<TLoginUser>(QStringLiteral("ZELVOORLIMO"), QStringLiteral("Zelvo Digital Tools Hub"), 0,
                                        qRgb(0, 90, 160), qRgb(240, 130, 0), 1, QString(), 1, nullptr);
}

void TestLoginUser::ecrisProfil(const QByteArray &pContenu) const
{
    QVERIFY(QDir().mkpath(QFileInfo(profil()).path()));
    QVERIFY(ecritFichier(profil(), pContenu));
}

QByteArray TestLoginUser::sectionAvecCompte(const QByteArray &pCles)
{
    return "[INFORMATION CLIENT]\r\nE-MAIL=jean.dupont@zelvo.fr\r\n" + pCles;
}

// With no file at all, defaults come from the controller: civility "M.", country index "69",
// product name from the key, version and compilation from the running executable, and today as
// install date.
void TestLoginUser::sansProfilPasDeCompte()
{
    const auto vLogin = cree();
    QVERIFY(vLogin->profilOuvert());
    const TClient *vClient = vLogin->clientLocal();
    QCOMPARE(vClient->Civilite, QStringLiteral("M."));
    QCOMPARE(vClient->Pays, QStringLiteral("69"));
    QVERIFY(vClient->Nom.isEmpty() && vClient->Agence.isEmpty() && vClient->Mail.isEmpty());
    QVERIFY(!vClient->Valide);
    QVERIFY(!vLogin->clientCloud()->Valide && vLogin->clientCloud()->Civilite.isEmpty());

    const TLogiciel *vLogiciel = vLogin->logicielLocal();
    QVERIFY(!vLogiciel->Valide);
    QCOMPARE(vLogiciel->Nom, QStringLiteral("ZELVOORLIMO"));
    QVERIFY(vLogiciel->Serie.isEmpty());
    QCOMPARE(vLogiciel->Version, lireVersionExe(4));
    QCOMPARE(vLogiciel->Compilation, lireVersionExe(4));
    // The install date is stored as text in dd/MM/yyyy, as it appears on the Inst= line.
    QCOMPARE(vLogiciel->DateInstal, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(vLogiciel->Repertoire, getRepertoireApplication());
    QCOMPARE(vLogiciel->CT1, 0);
    QVERIFY(vLogin->canTerminateOnClosing());
    QVERIFY(!vLogin->deconnexionAPartirDeLInterface());
    QCOMPARE(themeLoginUser().couleurSecondaire, qRgb(240, 130, 0));
    // Reading never writes: the first write creates the file.
    QVERIFY(!QFile::exists(profil()));
}

// A profile whose E-MAIL is empty holds no account, so both its values and the cache are ignored.
// The record falls back to the no-profile defaults.
void TestLoginUser::profilSansCompteRemisAZero()
{
    ecrisProfil("[INFORMATION CLIENT]\r\nCivilite=Mme.\r\nNom=Dupont\r\nPays=61\r\nE-MAIL=\r\nSociete=\r\n");
    QDir().mkpath(QFileInfo(cache()).path());
    QVERIFY(ecritFichier(cache(), R"({"mail":"cache@zelvo.fr","nom":"Cache"})"));
    const auto vLogin = cree();
    const TClient *vClient = vLogin->clientLocal();
    QCOMPARE(vClient->Civilite, QStringLiteral("M."));
    QCOMPARE(vClient->Pays, QStringLiteral("69"));
    QVERIFY(vClient->Nom.isEmpty());
    QVERIFY(vClient->Mail.isEmpty());
    QVERIFY(!vClient->Valide);
}

// The difference from the no-profile case: with an account stored, only Pays ("69") and Agence
// ("CLIENT") get defaults, and Civilite stays empty instead of becoming "M.".
void TestLoginUser::valeursParDefaut()
{
    ecrisProfil(sectionAvecCompte("Nom=Dupont\r\n"));
    const auto vLogin = cree();
    const TClient *vClient = vLogin->clientLocal();
    QVERIFY(vClient->Valide);
    QCOMPARE(vClient->Pays, QStringLiteral("69"));
    QCOMPARE(vClient->Agence, QStringLiteral("CLIENT"));
    QCOMPARE(vClient->Nom, QStringLiteral("Dupont"));
    QCOMPARE(vClient->Mail, QStringLiteral("jean.dupont@zelvo.fr"));
    QVERIFY(vClient->Civilite.isEmpty());
}

// Pays is stored as an index. A known country name in any case is turned into its index; an
// unknown name and an empty value both become "-1".
void TestLoginUser::paysNormalise_data()
{
    QTest::addColumn<QByteArray>("pays");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("index kept") << QByteArray("61") << "61";
    QTest::newRow("German name") << QByteArray("Deutschland") << "4";
    QTest::newRow("French name in capitals") << QByteArray("FRANCE") << "69";
    QTest::newRow("unknown name") << QByteArray("Atlantis") << "-1";
    QTest::newRow("empty") << QByteArray("") << "-1";
}

void TestLoginUser::paysNormalise()
{
    QFETCH(QByteArray, pays);
    QFETCH(QString, attendu);
    ecrisProfil(sectionAvecCompte("Pays=" + pays + "\r\n"));
    QCOMPARE(cree()->clientLocal()->Pays, attendu);
}

// Reading keeps the value as written. Writing puts it in capitals, unless the line already holds
// INTERNE, in which case the key's own spelling and spacing survive byte for byte.
void TestLoginUser::agence_data()
{
    QTest::addColumn<QByteArray>("ligne");
    QTest::addColumn<QString>("lue");
    QTest::addColumn<QByteArray>("ecrite");
    QTest::newRow("lower case written in capitals")
        << QByteArray("Agence=interne") << "interne" << QByteArray("Agence=INTERNE");
    QTest::newRow("INTERNE left as it is")
        << QByteArray("agence = INTERNE ") << "INTERNE" << QByteArray("agence = INTERNE ");
    QTest::newRow("client") << QByteArray("Agence=Client") << "Client" << QByteArray("Agence=CLIENT");
}

void TestLoginUser::agence()
{
    QFETCH(QByteArray, ligne);
    QFETCH(QString, lue);
    QFETCH(QByteArray, ecrite);
    ecrisProfil(sectionAvecCompte(ligne + "\r\n"));
    const auto vLogin = cree();
    QCOMPARE(vLogin->clientLocal()->Agence, lue);
    vLogin->enregistrementInformationsLocales();
    const QByteArray vContenu = contenuFichier(profil());
    QVERIFY2(vContenu.contains("\r\n" + ecrite + "\r\n"), vContenu.constData());
    // A single match of "gence" proves the write replaced the line in place rather than adding an
    // "Agence" key next to an "agence" one.
    QCOMPARE(vContenu.count("gence"), 1);
}

// With no file yet, the write lays out every key in a fixed order: CRLF endings, a blank line
// between sections, and every counter written even at zero. Empty Nom, Prenom and the rest stay as
// keys.
void TestLoginUser::ordreDesClesDansUnProfilNeuf()
{
    const auto vLogin = cree();
    TClient *vClient = vLogin->clientLocal();
    vClient->Mail = QStringLiteral("a@b.fr");
    vClient->CodePostal = QStringLiteral("75001");
    vLogin->logicielLocal()->Serie = QStringLiteral("s1");
    vLogin->logicielLocal()->Version = QStringLiteral("1.2.3.4");
    vLogin->logicielLocal()->Compilation = QStringLiteral("1.2.3.4");
    vLogin->logicielLocal()->DateInstal = QStringLiteral("01/02/2026");
    vLogin->logicielLocal()->Repertoire = QStringLiteral("/opt/zelvo/");
    vLogin->logicielLocal()->NbHotel = 9;
    vLogin->enregistrementInformationsLocales();
    QCOMPARE(contenuFichier(profil()),
             QByteArray("[INFORMATION CLIENT]\r\nCivilite=M.\r\nNom=\r\nPrenom=\r\nSociete=\r\nSiren=\r\nAdresse=\r\n"
                        "CP=75001\r\nVille=\r\nPays=69\r\nE-MAIL=a@b.fr\r\nProvince=\r\nActivite=\r\nTelephone=\r\n"
                        "Fonction=\r\nMetier=\r\nCorrespondant=\r\nSiteWeb=\r\nAgence=\r\n\r\n"
                        "[ZELVOORLIMO]\r\nSerie=s1\r\nVer=1.2.3.4\r\nInst=01/02/2026\r\nRep=/opt/zelvo/\r\n"
                        "Compilation=1.2.3.4\r\nCT1=0\r\nCT2=0\r\nNB_NOUVEAU_PROJET=0\r\nNbPasInteresseParNews=0\r\n"
                        "NbInteresseParNews=0\r\nNbCollectif=0\r\nNbTertiaire=0\r\nNbIndividuel=0\r\nNbHybride=0\r\n"
                        "NbHotel=9\r\n"));
    // The new profile is readable by its owner only.
    QVERIFY(estReserveAuProprietaire(profil()));
}

// Each row says which sources exist. The chosen source goes by priority, user over all-users over
// legacy, and with none no file is created.
void TestLoginUser::migration_data()
{
    QTest::addColumn<bool>("utilisateur");
    QTest::addColumn<bool>("tousUtilisateurs");
    QTest::addColumn<bool>("ancien");
    QTest::addColumn<QString>("origine");
    QTest::newRow("user profile kept") << true << true << true << "utilisateur";
    QTest::newRow("all users before legacy") << false << true << true << "tous";
    QTest::newRow("all users") << false << true << false << "tous";
    QTest::newRow("legacy") << false << false << true << "ancien";
    QTest::newRow("none") << false << false << false << "";
}

void TestLoginUser::migration()
{
    QFETCH(bool, utilisateur);
    QFETCH(bool, tousUtilisateurs);
    QFETCH(bool, ancien);
    QFETCH(QString, origine);
    // Each source gets a comment line and a Nom naming it, so both the copied bytes and the parsed
    // name show where the profile came from.
    const auto vProfilDe = [](const char *pOrigine) {
        return "; from " + QByteArray(pOrigine) + "\r\n" + sectionAvecCompte("Nom=" + QByteArray(pOrigine) + "\r\n");
    };
    if (utilisateur)
        ecrisProfil(vProfilDe("utilisateur"));
    if (tousUtilisateurs) {
        QVERIFY(QDir().mkpath(FDossier->filePath(QStringLiteral("communs/Zelvo"))));
        QVERIFY(ecritFichier(FDossier->filePath(QStringLiteral("communs/Zelvo/Zelvo.dat")), vProfilDe("tous")));
    }
    if (ancien) {
        QVERIFY(QDir().mkpath(FDossier->filePath(QStringLiteral("windows"))));
        QVERIFY(ecritFichier(FDossier->filePath(QStringLiteral("windows/XIOCD.386")), vProfilDe("ancien")));
    }
    const auto vLogin = cree();
    if (origine.isEmpty()) {
        QVERIFY(!QFile::exists(profil()));
        QVERIFY(!vLogin->clientLocal()->Valide);
        return;
    }
    // The copy is byte for byte, comment line included, and lands in the user's own profile path.
    QCOMPARE(contenuFichier(profil()), vProfilDe(origine.toLatin1().constData()));
    QCOMPARE(vLogin->clientLocal()->Nom, origine);
    QVERIFY(estReserveAuProprietaire(profil()));
    // The sources stay as they were.
    if (tousUtilisateurs)
        QCOMPARE(contenuFichier(FDossier->filePath(QStringLiteral("communs/Zelvo/Zelvo.dat"))), vProfilDe("tous"));
}

void TestLoginUser::compteurs_data()
{
    const QString vVersion = lireVersionExe(4);
    QTest::addColumn<QByteArray>("serie");
    QTest::addColumn<QString>("ver");
    QTest::addColumn<QString>("compilation");
    QTest::addColumn<int>("ct1");
    QTest::addColumn<int>("ct2");
    QTest::addColumn<QString>("verApres");
    QTest::newRow("same build") << QByteArray("abc") << vVersion << vVersion << 6 << 4 << vVersion;
    QTest::newRow("new build") << QByteArray("abc") << "0.9.0.0"
                               << "0.9.0.0" << 6 << 1 << vVersion;
    QTest::newRow("no session, same build") << QByteArray() << vVersion << vVersion << 5 << 3 << vVersion;
    QTest::newRow("no session, new build") << QByteArray() << "0.9.0.0"
                                           << "0.9.0.0" << 5 << 1 << vVersion;
    // Ver "2.1" is replaced by the running version, while the three-part "2.1.5" in the next row
    // is kept. Compilation is always rewritten.
    QTest::newRow("two-part version") << QByteArray("abc") << "2.1" << vVersion << 6 << 4 << vVersion;
    QTest::newRow("other version kept") << QByteArray("abc") << "2.1.5" << vVersion << 6 << 4 << "2.1.5";
}

void TestLoginUser::compteurs()
{
    QFETCH(QByteArray, serie);
    QFETCH(QString, ver);
    QFETCH(QString, compilation);
    QFETCH(int, ct1);
    QFETCH(int, ct2);
    QFETCH(QString, verApres);
    ecrisProfil(sectionAvecCompte("") + "[ZELVOORLIMO]\r\nSerie=" + serie + "\r\nVer=" + ver.toLatin1() +
                "\r\nCompilation=" + compilation.toLatin1() + "\r\nCT1=5\r\nCT2=3\r\nNB_NOUVEAU_PROJET=8\r\n");
    const auto vLogin = cree();
    // The product record is valid exactly when the stored Serie is non-empty.
    QCOMPARE(vLogin->logicielLocal()->Valide, !serie.isEmpty());
    miseAJourDesCompteurs(*vLogin);

    const TLogiciel *vLogiciel = vLogin->logicielLocal();
    QCOMPARE(vLogiciel->CT1, ct1);
    QCOMPARE(vLogiciel->CT2, ct2);
    QCOMPARE(vLogiciel->Version, verApres);
    QCOMPARE(vLogiciel->Compilation, lireVersionExe(4));
    QCOMPARE(vLogiciel->NbNouveauProjet, 8);
    // Rereads the written file independently of the controller. The lower-case keys here match the
    // capitalised CT1, Ver and so on in the file.
    const auto vSection = TFichierIni(profil()).lireSection(QStringLiteral("ZELVOORLIMO"));
    QCOMPARE(vSection.value(QStringLiteral("ct1")), QString::number(ct1));
    QCOMPARE(vSection.value(QStringLiteral("ct2")), QString::number(ct2));
    QCOMPARE(vSection.value(QStringLiteral("ver")), verApres);
    QCOMPARE(vSection.value(QStringLiteral("compilation")), lireVersionExe(4));
    // NB_NOUVEAU_PROJET is carried over unchanged by the counter step, both in memory (8) and on
    // disk.
    QCOMPARE(vSection.value(QStringLiteral("nb_nouveau_projet")), QStringLiteral("8"));
}

void TestLoginUser::compteursGardentLesOctets_data()
{
    QTest::addColumn<bool>("windows1252");
    QTest::newRow("Windows-1252 profile") << true;
    QTest::newRow("UTF-8 profile") << false;
}

// Each row encodes the same text either byte per character or as UTF-8. The expected file after
// the counter step is the same text in the same encoding with CT1 5→6 and CT2 3→4, so any
// re-encoding or rewritten line fails the comparison.
void TestLoginUser::compteursGardentLesOctets()
{
    QFETCH(bool, windows1252);
    // A profile as the maker's Windows programs leave it, with every key the hub writes already
    // there: the first start only moves the counters, so only their lines may change.
    const QString vVersion = lireVersionExe(4);
    const auto vProfil = [&](int pCt1, int pCt2) {
        return QStringLiteral("; Profil partag\u00E9 \u2013 Zelvo\r\n[SELECTOR]\r\nSerie=autre\r\n"
                              "Note=L\u2019offre \u00AB \u00E9t\u00E9 \u00BB \u00E0 5 \u20AC\r\n\r\n"
                              "[INFORMATION CLIENT]\r\nCivilite=Mme.\r\nNom = Lef\u00E8vre \r\nPrenom=Zo\u00E9\r\n"
                              "Societe=L\u2019Atelier \u00AB \u0152uvre \u00BB\r\nSiren=123\r\n"
                              "Adresse=12 rue de l\u2019\u00C9glise\r\nCP=25000\r\nVille=Besan\u00E7on\r\nPays=61\r\n"
                              "E-MAIL=zoe@zelvo.fr\r\nProvince=\r\nActivite=Co\u00FBt 1 500 \u20AC\r\nTelephone=\r\n"
                              "Fonction=\r\nMetier=\r\nCorrespondant=\r\nSiteWeb=\r\nAgence=CLIENT\r\n\r\n"
                              "[ZELVOORLIMO]\r\nSerie=abc\r\nVer=%1\r\nInst=01/02/2024\r\nRep=%2\r\nCompilation=%1\r\n"
                              "CT1=%3\r\nCT2=%4\r\nNB_NOUVEAU_PROJET=2\r\nNbPasInteresseParNews=0\r\n"
                              "NbInteresseParNews=1\r\nNbCollectif=0\r\nNbTertiaire=0\r\nNbIndividuel=0\r\n"
                              "NbHybride=0\r\nNbHotel=0\r\n")
            .arg(vVersion, getRepertoireApplication(), QString::number(pCt1), QString::number(pCt2));
    };
    // Characters up to 0xFF are written as their own single byte. The few signs above that are
    // taken from vSignes.
    const auto vOctets = [windows1252](const QString &pTexte) {
        if (!windows1252)
            return pTexte.toUtf8();
        const QHash<QChar, char> vSignes = {
            {QChar(0x2013), '\x96'}, {QChar(0x2019), '\x92'}, {QChar(0x0152), '\x8C'}, {QChar(0x20AC), '\x80'}};
        QByteArray vResultat;
        for (const QChar vCaractere : pTexte)
            vResultat.append(vCaractere.unicode() <= 0xFF ? char(vCaractere.unicode()) : vSignes.value(vCaractere));
        return vResultat;
    };
    ecrisProfil(vOctets(vProfil(5, 3)));
    const auto vLogin = cree();
    // Both encodings must decode to the same text, so the controller has to detect the profile's
    // encoding when reading.
    QCOMPARE(vLogin->clientLocal()->Societe, QStringLiteral("L\u2019Atelier \u00AB \u0152uvre \u00BB"));
    QCOMPARE(vLogin->clientLocal()->Activite, QStringLiteral("Co\u00FBt 1 500 \u20AC"));
    miseAJourDesCompteurs(*vLogin);
    QCOMPARE(contenuFichier(profil()), vOctets(vProfil(6, 4)));
}

void TestLoginUser::cacheAllerRetour()
{
    const auto vLogin = cree();
    QVERIFY(!vLogin->readClientLogicielFromJson());
    TClient vClient;
    vClient.Nom = QStringLiteral("Lefèvre / \"Atelier\"");
    vClient.SiteWeb = QStringLiteral("https://zelvo.example/a\\b");
    vClient.Ville = QStringLiteral("Saint-Étienne");
    vClient.Valide = true;
    QVERIFY(vLogin->saveClientLogicielToJson(vClient));

    const QByteArray vContenu = contenuFichier(cache());
    QVERIFY(vContenu.endsWith("}\r\n"));
    QCOMPARE(vContenu.count('\n'), 1);
    for (const char vOctet : vContenu)
        QVERIFY(static_cast<unsigned char>(vOctet) < 0x80);
    QVERIFY(vContenu.contains(R"("nom":"Lef\u00E8vre \/ \"Atelier\"")"));
    QVERIFY(estReserveAuProprietaire(cache()));

    const auto vRelu = vLogin->readClientLogicielFromJson();
    QVERIFY(vRelu);
    QCOMPARE(vRelu->Nom, vClient.Nom);
    QCOMPARE(vRelu->SiteWeb, vClient.SiteWeb);
    QCOMPARE(vRelu->Ville, vClient.Ville);
    QVERIFY(vRelu->Valide);
}

void TestLoginUser::leCacheGagneSurLeProfil()
{
    ecrisProfil(sectionAvecCompte("Nom=Profil\r\nVille=Lyon\r\n"));
    // The cache folder already exists, since ecrisProfil created the same Zelvo folder.
    QVERIFY(ecritFichier(cache(), R"({"nom":"Cache","mail":"cache@zelvo.fr","valide":false})"
                                  "\r\n"));
    const auto vLogin = cree();
    const TClient *vClient = vLogin->clientLocal();
    QCOMPARE(vClient->Nom, QStringLiteral("Cache"));
    QCOMPARE(vClient->Mail, QStringLiteral("cache@zelvo.fr"));
    // Every field comes from the cache, even those it leaves empty.
    QVERIFY(vClient->Ville.isEmpty());
    // Valide ends true although the cache holds "valide":false, so that key does not decide it.
    QVERIFY(vClient->Valide);
}

// Each row must be rejected. The "empty line" row has valid JSON only on its second line, so the
// first line alone counts. In every row the profile's values stay in force.
void TestLoginUser::cacheVideOuIllisible_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("empty line") << QByteArray("\r\n{\"nom\":\"Cache\"}\r\n");
    QTest::newRow("not JSON") << QByteArray("garbage\r\n");
    QTest::newRow("array") << QByteArray("[\"Cache\"]\r\n");
}

void TestLoginUser::cacheVideOuIllisible()
{
    QFETCH(QByteArray, contenu);
    ecrisProfil(sectionAvecCompte("Nom=Profil\r\n"));
    QVERIFY(ecritFichier(cache(), contenu));
    const auto vLogin = cree();
    QCOMPARE(vLogin->clientLocal()->Nom, QStringLiteral("Profil"));
    QVERIFY(vLogin->clientLocal()->Valide);
    QVERIFY(!vLogin->readClientLogicielFromJson());
}

// Comments, other sections, LF-only lines and the unknown Logo key must survive byte for byte. Nom
// is changed in place after Logo. The product section, absent before, is added at the end of the
// file.
void TestLoginUser::sectionsEtrangeresIntactes()
{
    const QByteArray vAvant = "; Zelvo shared profile\r\n[SELECTOR]\r\nSerie=autre\r\nCT1=41\r\n\r\n";
    const QByteArray vApres = "\r\n[Options]\nTheme=sombre\n; end\n";
    ecrisProfil(vAvant + sectionAvecCompte("Logo=xyz\r\nNom=Ancien\r\n") + vApres);
    const auto vLogin = cree();
    vLogin->clientLocal()->Nom = QStringLiteral("Nouveau");
    vLogin->enregistrementInformationsLocales();
    const QByteArray vContenu = contenuFichier(profil());
    QVERIFY(vContenu.startsWith(vAvant +
                                "[INFORMATION CLIENT]\r\nE-MAIL=jean.dupont@zelvo.fr\r\nLogo=xyz\r\nNom=Nouveau\r\n"));
    QVERIFY(vContenu.contains(vApres));
    QVERIFY(vContenu.endsWith("[ZELVOORLIMO]\r\nSerie=\r\nVer=" + lireVersionExe(4).toLatin1() +
                              "\r\n"
                              "Inst=" +
                              vLogin->logicielLocal()->DateInstal.toLatin1() + "\r\nRep=" +
                              getRepertoireApplication().toUtf8() + "\r\nCompilation=" + lireVersionExe(4).toLatin1() +
                              "\r\nCT1=0\r\nCT2=0\r\nNB_NOUVEAU_PROJET=0\r\nNbPasInteresseParNews=0\r\n"
                              "NbInteresseParNews=0\r\nNbCollectif=0\r\nNbTertiaire=0\r\nNbIndividuel=0\r\n"
                              "NbHybride=0\r\nNbHotel=0\r\n"));
}

// The data folder cannot be created, so profilOuvert is false and the records stay blank, Civilite
// included, unlike the "M." default of a missing file. Saving, the counter step and the cache
// calls all write nothing, and the blocking file keeps its content.
void TestLoginUser::dossierZelvoImpossible()
{
    // A file where the data folder should be: nothing can be created under it.
    QVERIFY(ecritFichier(FDossier->filePath(QStringLiteral("data")), "not a folder"));
    const auto vLogin = cree();
    QVERIFY(!vLogin->profilOuvert());
    QVERIFY(!vLogin->clientLocal()->Valide);
    QVERIFY(vLogin->clientLocal()->Civilite.isEmpty());
    QVERIFY(!vLogin->logicielLocal()->Valide);
    vLogin->enregistrementInformationsLocales();
    miseAJourDesCompteurs(*vLogin);
    QVERIFY(!vLogin->saveClientLogicielToJson(*vLogin->clientLocal()));
    QVERIFY(!vLogin->readClientLogicielFromJson());
    QCOMPARE(contenuFichier(FDossier->filePath(QStringLiteral("data"))), QByteArray("not a folder"));
}

// Countries given by index or by name, in any case, pick their language. Unknown or empty values
// give English.
void TestLoginUser::langueDuPays_data()
{
    QTest::addColumn<QString>("pays");
    QTest::addColumn<int>("langue");
    QTest::newRow("Spain by index") << "61" << int(LANGUE_ES);
    QTest::newRow("France by index") << "69" << int(LANGUE_FR);
    QTest::newRow("Great Britain") << "76" << int(LANGUE_EN);
    QTest::newRow("Germany") << "4" << int(LANGUE_DE);
    QTest::newRow("Germany by name") << "Deutschland" << int(LANGUE_DE);
    QTest::newRow("Italy by name") << "Italia" << int(LANGUE_IT);
    QTest::newRow("Netherlands by index") << "162" << int(LANGUE_NL);
    QTest::newRow("Spain by name") << "España" << int(LANGUE_ES);
    QTest::newRow("France by name") << "france" << int(LANGUE_FR);
    QTest::newRow("unknown name") << "Atlantis" << int(LANGUE_EN);
    QTest::newRow("no country") << "" << int(LANGUE_EN);
}

void TestLoginUser::langueDuPays()
{
    QFETCH(QString, pays);
    QFETCH(int, langue);
    const auto vLogin = cree();
    vLogin->clientLocal()->Pays = pays;
    TParametres vParametres;
    // Starting from German shows the update replaces the language even when the result is English.
    vParametres.setLangue(LANGUE_DE);
    vParametres.updateLangueFromPaysUserApresProtection(vLogin->positionPaysClientLocal());
    QCOMPARE(vParametres.langue(), langue);
}

QTEST_GUILESS_MAIN(TestLoginUser)
#include "tst_loginuser.moc"
