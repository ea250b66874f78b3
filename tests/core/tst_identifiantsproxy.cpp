#include "GardeFenetres.h"
#include "Http.h"
#include "DialoguesProxy.h"
#include "IdentifiantsProxy.h"
#include "Proxy.h"
#include "ProxyTest.h"
#include "ServeurHttpTest.h"
#include "SurUnFil.h"

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// A proxy that wants credentials: the question to the window layer, the dialog, and the requests
// that then pass.
class TestIdentifiantsProxy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init() { gardeFenetres(); }
    void cleanup();
    void questionsAuxFenetres();
    void textesDuCatalogue_data();
    void textesDuCatalogue();
    void dialogueUneFoisPuisLesRequetesPassent_data();
    void dialogueUneFoisPuisLesRequetesPassent();

private:
    QTemporaryDir FDossier;
};

namespace {

const QString MOT_DE_PASSE = QStringLiteral("S3cret-de-chantier");

// Stands for the message catalogue: every text names its key.
QString texteDeTest(const QString &pCle)
{
    return QStringLiteral("«%1»").arg(pCle);
}

} // namespace

void TestIdentifiantsProxy::initTestCase()
{
    QVERIFY(FDossier.isValid());
    // Nothing may reach the real home, nor a secret store of the machine.
    for (const char *vNom : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(vNom, FDossier.filePath(QString::fromLatin1(vNom)).toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The test's proxy and servers are on this machine: whatever the caller exempts (the scripts
    // exempt 127.0.0.1) must not send them around it.
    for (const char *vNom : {"no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY", "HTTP_PROXY", "HTTPS_PROXY"})
        qunsetenv(vNom);
    proxy::utiliseLaConfigurationDuSysteme();
}

void TestIdentifiantsProxy::cleanup()
{
    for (const char *vNom : {"http_proxy", "https_proxy", "no_proxy"})
        qunsetenv(vNom);
}

void TestIdentifiantsProxy::questionsAuxFenetres()
{
    // A proxy of its own, so that no other test's questions count.
    QNetworkProxy vProxy(QNetworkProxy::HttpProxy, QStringLiteral("proxy.chantier.example"), 3128);
    QSignalSpy vQuestions(TDemandesIdentifiants::instance(), &TDemandesIdentifiants::identifiantsDemandes);

    // Several requests refused together: one question.
    proxy::signaleAuthentificationRefusee(vProxy);
    proxy::signaleAuthentificationRefusee(vProxy);
    QTRY_COMPARE(vQuestions.size(), 1);
    QCOMPARE(vQuestions.at(0).at(0).toString(), vProxy.hostName());
    QCOMPARE(vQuestions.at(0).at(1).value<quint16>(), quint16(3128));
    QCOMPARE(vQuestions.at(0).at(2).toBool(), false);

    // The credentials given are used from now on.
    proxy::retiensIdentifiants(vProxy.hostName(), vProxy.port(), QStringLiteral("chantier"), QStringLiteral("faux"));
    vProxy.setUser(QStringLiteral("chantier"));
    vProxy.setPassword(QStringLiteral("faux"));
    // Refused: asked once more, saying so; then never again in this run.
    proxy::signaleAuthentificationRefusee(vProxy);
    proxy::signaleAuthentificationRefusee(vProxy);
    QTRY_COMPARE(vQuestions.size(), 2);
    QCOMPARE(vQuestions.at(1).at(2).toBool(), true);
    proxy::signaleAuthentificationRefusee(vProxy);
    // Another proxy's refusal is asked about, and after any question that the last one raised.
    const QNetworkProxy vTemoin(QNetworkProxy::HttpProxy, QStringLiteral("temoin.chantier.example"), 8080);
    proxy::signaleAuthentificationRefusee(vTemoin);
    QTRY_COMPARE(vQuestions.size(), 3);
    QCOMPARE(vQuestions.at(2).at(0).toString(), vTemoin.hostName());
}

void TestIdentifiantsProxy::textesDuCatalogue_data()
{
    QTest::addColumn<bool>("refuses");
    QTest::addColumn<QString>("cle");

    QTest::newRow("première demande") << false << QStringLiteral("lb_proxyDemandeIdentification");
    QTest::newRow("identifiants refusés") << true << QStringLiteral("lb_proxyIdentifiantsRefuses");
}

void TestIdentifiantsProxy::textesDuCatalogue()
{
    QFETCH(bool, refuses);
    QFETCH(QString, cle);

    TfrmIdentifiantsProxy vDialogue(QStringLiteral("proxy.chantier.fr"), 3128, refuses, texteDeTest);
    vDialogue.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(vDialogue.windowTitle(), texteDeTest("lb_proxy"));
    QCOMPARE(vDialogue.findChild<QLabel *>(QStringLiteral("lbTexte"))->text(),
             texteDeTest(cle) + QStringLiteral("\nproxy.chantier.fr:3128"));
    QCOMPARE(vDialogue.findChild<QCheckBox *>(QStringLiteral("cbMemoriser"))->text(), texteDeTest("lb_memoriser"));
    QCOMPARE(vDialogue.findChild<QPushButton *>(QStringLiteral("btValider"))->text(),
             texteDeTest("lb_userLogin_Valider"));
    QCOMPARE(vDialogue.findChild<QPushButton *>(QStringLiteral("btAnnuler"))->text(), texteDeTest("lb_annuler"));
    // The fields' labels, read through the form as assistive tools read them.
    QStringList vLibelles;
    for (const QLabel *vLibelle : vDialogue.findChildren<QLabel *>()) {
        if (vLibelle->buddy())
            vLibelles.append(vLibelle->text());
    }
    vLibelles.sort();
    QCOMPARE(vLibelles, (QStringList{texteDeTest("lb_nomDUtilisateur"), texteDeTest("lb_userLogin_Motdepasse")}));
}

void TestIdentifiantsProxy::dialogueUneFoisPuisLesRequetesPassent_data()
{
    QTest::addColumn<bool>("donne"); // the user gives the credentials, or declines
    QTest::addColumn<bool>("memoriser");

    QTest::newRow("pour cette fois") << true << false;
    QTest::newRow("mémorisés") << true << true;
    QTest::newRow("annulé") << false << false;
}

void TestIdentifiantsProxy::dialogueUneFoisPuisLesRequetesPassent()
{
    QFETCH(bool, donne);
    QFETCH(bool, memoriser);

    TGardienProxy vGardien(texteDeTest);
    TServeurHttpTest vServeur;
    QVERIFY(vServeur.demarre());
    vServeur.ajoute("/logiciel/live.xml", TServeurHttpTest::reponse(200, "<Logiciels/>"));
    TProxyTest vProxy;
    QVERIFY(vProxy.demarre({quint16(vServeur.url("/").port())}, QStringLiteral("chantier"), MOT_DE_PASSE));
    qputenv("http_proxy", vProxy.adresse().toUtf8());

    // Two requests refused on workers: they fail with the proxy's message, each waits for the
    // answer as the hub's loads do, and one dialog opens.
    const QUrl vCatalogue = vServeur.url("/logiciel/live.xml");
    QSignalSpy vQuestions(TDemandesIdentifiants::instance(), &TDemandesIdentifiants::identifiantsDemandes);
    QObject vContexte;
    QList<TResultat<http::TReponse>> vReessais;
    for (int vEssai = 0; vEssai < 2; ++vEssai) {
        const TResultat<http::TReponse> vRefus = surUnFil([&] { return http::get(vCatalogue); });
        QCOMPARE(vRefus.message(), proxy::messageAuthentification());
        QCOMPARE(vRefus.erreur().genre, TGenreEchec::IdentifiantsProxy);
        proxy::reessaieApresIdentifiants(&vContexte,
                                         [&] { vReessais.append(surUnFil([&] { return http::get(vCatalogue); })); });
    }
    QTRY_VERIFY(dialoguesproxy::ouvert());
    // Both refusals were told before their requests returned: a call queued now to the same object
    // runs after any question they raised.
    const auto vQuestionsPosees = [] {
        bool vTemoin = false;
        QMetaObject::invokeMethod(
            TDemandesIdentifiants::instance(), [&vTemoin] { vTemoin = true; }, Qt::QueuedConnection);
        return QTest::qWaitFor([&vTemoin] { return vTemoin; });
    };
    QVERIFY(vQuestionsPosees());
    QCOMPARE(vQuestions.size(), 1);
    QCOMPARE(dialoguesproxy::ouverts(), 1);
    TfrmIdentifiantsProxy *vDialogue = dialoguesproxy::ouvert();

    if (!donne) {
        QTest::mouseClick(vDialogue->findChild<QPushButton *>(QStringLiteral("btAnnuler")), Qt::LeftButton);
        QTRY_VERIFY(!dialoguesproxy::ouvert());
        // Declined: what waited is dropped, and the requests refused from now on ask nothing
        // more...
        QCOMPARE(surUnFil([&] { return http::get(vCatalogue); }).erreur().genre, TGenreEchec::IdentifiantsProxy);
        QVERIFY(vQuestionsPosees());
        QCOMPARE(vQuestions.size(), 1);
        QCOMPARE(dialoguesproxy::ouverts(), 0);
        QVERIFY(vReessais.isEmpty());
        QTRY_VERIFY(vContexte.children().isEmpty());
        // ...until the user tries again.
        proxy::permetUneNouvelleDemande();
        QCOMPARE(surUnFil([&] { return http::get(vCatalogue); }).erreur().genre, TGenreEchec::IdentifiantsProxy);
        QTRY_VERIFY(dialoguesproxy::ouvert());
        QCOMPARE(dialoguesproxy::ouverts(), 1);
        QVERIFY(vServeur.requetesRecues().isEmpty());
        dialoguesproxy::ouvert()->reject();
        return;
    }

    vDialogue->findChild<QCheckBox *>(QStringLiteral("cbMemoriser"))->setChecked(memoriser);
    dialoguesproxy::repond(vDialogue, QStringLiteral("chantier"), MOT_DE_PASSE);
    QTRY_VERIFY(!dialoguesproxy::ouvert());
    // Each waiting request is made again, once, with the credentials, and passes.
    QTRY_COMPARE(vReessais.size(), 2);
    for (const TResultat<http::TReponse> &vReessai : vReessais)
        QVERIFY2(vReessai.ok() && vReessai->corps == "<Logiciels/>", qPrintable(vReessai.message()));
    QCOMPARE(vServeur.requetesRecues().size(), 2);
    QCOMPARE(dialoguesproxy::ouverts(), 0);

    // Remembered or not, the password is in no file of the hub (no secret store here).
    QTest::qWait(200);
    QDirIterator vFichiers(FDossier.path(), QDir::Files, QDirIterator::Subdirectories);
    while (vFichiers.hasNext()) {
        QFile vFichier(vFichiers.next());
        QVERIFY(vFichier.open(QIODevice::ReadOnly));
        QVERIFY2(!vFichier.readAll().contains(MOT_DE_PASSE.toUtf8()), qPrintable(vFichier.fileName()));
    }
}

QTEST_MAIN(TestIdentifiantsProxy)
#include "tst_identifiantsproxy.moc"
