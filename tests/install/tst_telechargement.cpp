#include "CorpsDeTest.h"
#include "ServeurDistributionDemo.h"
#include "ConnexionHttp.h"
#include "ServeurHttpTest.h"
#include "TachesDeFond.h"
#include "Telechargement.h"
#include "TransfertFichier.h"
#include "platform/ArretSurSignal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QStorageInfo>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstring>
#include <limits>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>

// The transfer of an installer into its file, without any window.
class TestTelechargement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void issues_data();
    void issues();
    void progression();
    void annulationPendantLeTransfert();
    void secondTelechargementRemplaceLeFichier();
    void finDuHubPendantLeTransfert();
    void finDuHubSansAttendreLeTransfert();
    void echecRetireLAncienFichier();
    void enteteDeLaRequete();
    void megaOctets_data();
    void megaOctets();
    void corpsMalDelimite_data();
    void corpsMalDelimite();
    void tailleAnnonceeRefusee_data();
    void tailleAnnonceeRefusee();
    void limiteDeTailleDeFichier();
    void aucunCookie_data();
    void aucunCookie();
    void matriceDeFautes_data();
    void matriceDeFautes();
    void empreinteExigee_data();
    void empreinteExigee();
    void serveurDeDemoFermeApresLaReponse_data();
    void serveurDeDemoFermeApresLaReponse();
    void empreinteParTamponsEntiers_data();
    void empreinteParTamponsEntiers();
    void disquePleinPendantLeTransfert_data();
    void disquePleinPendantLeTransfert();

private:
    // Runs one transfer to its end and returns how it ended.
    TIssueTelechargement telecharge(TTelechargement &pTransfert, const QUrl &pUrl, const QString &pSha256 = {});
    QString destination() const { return FDossier->filePath("setup.exe"); }
    QByteArray contenu() const;
    QStringList fichiers() const { return QDir(FDossier->path()).entryList(QDir::Files); }

    std::unique_ptr<QTemporaryDir> FDossier;
    std::unique_ptr<TServeurHttpTest> FServeur;
};

namespace {

// pCorps as a chunked body, with its last chunk when pDernier. The chunks have an odd size, so
// that their edges never meet the transfer's buffers'.
QByteArray enMorceaux(const QByteArray &pCorps, bool pDernier)
{
    QByteArray vCorps;
    for (qsizetype vDebut = 0; vDebut < pCorps.size(); vDebut += 100003) {
        const QByteArray vMorceau = pCorps.mid(vDebut, 100003);
        vCorps += QByteArray::number(vMorceau.size(), 16) + "\r\n" + vMorceau + "\r\n";
    }
    return pDernier ? vCorps + "0\r\n\r\n" : vCorps;
}

// Answers every request with bytes written as they are, then closes the connection, politely or
// with a reset: the answers a broken or hostile server gives, which the test server cannot shape.
class TServeurBrut : public QObject
{
public:
    TServeurBrut(QByteArray pReponse, bool pReinitialise) : FReponse(std::move(pReponse)), FReinitialise(pReinitialise)
    {
        connect(&FServeur, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *vSocket = FServeur.nextPendingConnection()) {
                connect(vSocket, &QTcpSocket::disconnected, vSocket, &QObject::deleteLater);
                connect(vSocket, &QTcpSocket::readyRead, vSocket, [this, vSocket] { repond(vSocket); });
            }
        });
    }
    bool demarre() { return FServeur.listen(QHostAddress::LocalHost, 0); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/setup.bin").arg(FServeur.serverPort())); }
    // The answer goes out pMorceau bytes at a time, one piece every pIntervalleMs.
    void rythme(qint64 pMorceau, int pIntervalleMs)
    {
        FMorceau = pMorceau;
        FIntervalleMs = pIntervalleMs;
    }

private:
    void repond(QTcpSocket *pSocket)
    {
        QByteArray vDemande = pSocket->property("demande").toByteArray() + pSocket->readAll();
        pSocket->setProperty("demande", vDemande);
        if (!vDemande.contains("\r\n\r\n") || pSocket->property("repondu").toBool())
            return;
        pSocket->setProperty("repondu", true);
        if (FMorceau > 0) {
            envoieLaSuite(pSocket, 0);
            return;
        }
        pSocket->write(FReponse);
        pSocket->flush();
        termine(pSocket);
    }

    void envoieLaSuite(QTcpSocket *pSocket, qint64 pDebut)
    {
        if (pDebut >= FReponse.size()) {
            termine(pSocket);
            return;
        }
        pSocket->write(FReponse.mid(pDebut, FMorceau));
        QTimer::singleShot(FIntervalleMs, pSocket,
                           [this, pSocket, pDebut] { envoieLaSuite(pSocket, pDebut + FMorceau); });
    }

    void termine(QTcpSocket *pSocket)
    {
        if (FReinitialise) {
            // A zero linger turns the close into a reset: the connection breaks rather than ends.
            const linger vLinger{1, 0};
            ::setsockopt(static_cast<int>(pSocket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &vLinger,
                         sizeof vLinger);
            QTimer::singleShot(50, pSocket, [pSocket] { pSocket->abort(); });
        } else {
            pSocket->disconnectFromHost();
        }
    }

    QTcpServer FServeur;
    QByteArray FReponse;
    bool FReinitialise = false;
    qint64 FMorceau = 0;
    int FIntervalleMs = 0;
};

} // namespace

void TestTelechargement::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    FServeur = std::make_unique<TServeurHttpTest>();
    QVERIFY(FServeur->demarre());
}

QByteArray TestTelechargement::contenu() const
{
    QFile vFichier(destination());
    return vFichier.open(QIODevice::ReadOnly) ? vFichier.readAll() : QByteArray();
}

TIssueTelechargement TestTelechargement::telecharge(TTelechargement &pTransfert, const QUrl &pUrl,
                                                    const QString &pSha256)
{
    QSignalSpy vFin(&pTransfert, &TTelechargement::termine);
    pTransfert.demarre(pUrl, destination(), pSha256);
    if (!vFin.wait(20000) || vFin.size() != 1)
        return TIssueTelechargement::Annule; // never a success by accident
    return vFin.first().first().value<TIssueTelechargement>();
}

void TestTelechargement::issues_data()
{
    QTest::addColumn<QString>("url"); // a path of the test server, or a whole address
    QTest::addColumn<int>("statut");
    QTest::addColumn<int>("taille");
    QTest::addColumn<qint64>("annoncee");
    QTest::addColumn<QString>("sha256"); // "ok": the body's own
    QTest::addColumn<bool>("reussi");
    QTest::addColumn<int>("delaiServeurMs");

    QTest::newRow("complet") << "/setup.bin" << 200 << 300000 << qint64(-1) << "" << true << 0;
    QTest::newRow("vide") << "/setup.bin" << 200 << 0 << qint64(-1) << "" << true << 0;
    QTest::newRow("sha256 juste") << "/setup.bin" << 200 << 70000 << qint64(-1) << "ok" << true << 0;
    QTest::newRow("sha256 en capitales") << "/setup.bin" << 200 << 70000 << qint64(-1) << "OK" << true << 0;
    QTest::newRow("sha256 faux") << "/setup.bin" << 200 << 70000 << qint64(-1) << QString(64, 'a') << false << 0;
    QTest::newRow("sha256 illisible") << "/setup.bin" << 200 << 70000 << qint64(-1) << "pas une empreinte" << false
                                      << 0;
    QTest::newRow("introuvable") << "/absent.bin" << 404 << 0 << qint64(-1) << "" << false << 0;
    QTest::newRow("erreur serveur") << "/setup.bin" << 500 << 2000 << qint64(-1) << "" << false << 0;
    QTest::newRow("tronqué") << "/setup.bin" << 200 << 50000 << qint64(100000) << "" << false << 0;
    QTest::newRow("adresse non http") << "ftp://127.0.0.1/setup.bin" << 0 << 0 << qint64(-1) << "" << false << 0;
    QTest::newRow("adresse vide") << "" << 0 << 0 << qint64(-1) << "" << false << 0;
    QTest::newRow("serveur muet") << "/setup.bin" << 200 << 1000 << qint64(-1) << "" << false << 4000;
    QTest::newRow("serveur absent") << "http://127.0.0.1:1/setup.bin" << 0 << 0 << qint64(-1) << "" << false << 0;
}

void TestTelechargement::issues()
{
    QFETCH(QString, url);
    QFETCH(int, statut);
    QFETCH(int, taille);
    QFETCH(qint64, annoncee);
    QFETCH(QString, sha256);
    QFETCH(bool, reussi);
    QFETCH(int, delaiServeurMs);

    const QByteArray vCorps = corpsDeTest(taille);
    TServeurHttpTest::TReponse vReponse = TServeurHttpTest::reponse(statut, vCorps, annoncee);
    vReponse.delaiMs = delaiServeurMs;
    if (statut != 0 && url != "/absent.bin")
        FServeur->ajoute(url.toLatin1(), vReponse);
    if (sha256.compare("ok", Qt::CaseInsensitive) == 0)
        sha256 = sha256 == "OK" ? ::sha256(vCorps).toUpper() : ::sha256(vCorps);

    TTelechargement vTransfert;
    // A server that stays silent this long is given up.
    vTransfert.setDelaiMs(1500);
    const QUrl vUrl = url.startsWith('/') ? FServeur->url(url.toLatin1()) : QUrl(url);
    const TIssueTelechargement vIssue = telecharge(vTransfert, vUrl, sha256);

    QCOMPARE(vIssue, reussi ? TIssueTelechargement::Reussi : TIssueTelechargement::Echoue);
    QCOMPARE(vTransfert.erreur().isEmpty(), reussi);
    QVERIFY(!vTransfert.enCours());
    // Only a complete file ever carries the name, and no partial file is left behind.
    QCOMPARE(fichiers(), reussi ? QStringList{"setup.exe"} : QStringList{});
    if (reussi)
        QCOMPARE(contenu(), vCorps);
}

void TestTelechargement::progression()
{
    const QByteArray vCorps = corpsDeTest(64 * 1024);
    FServeur->ajoute("/lent.bin", TServeurHttpTest::reponse(200, vCorps), {8 * 1024, 60});

    TTelechargement vTransfert;
    QSignalSpy vDebut(&vTransfert, &TTelechargement::debut);
    QSignalSpy vProgression(&vTransfert, &TTelechargement::progression);
    QCOMPARE(telecharge(vTransfert, FServeur->url("/lent.bin")), TIssueTelechargement::Reussi);

    QCOMPARE(vDebut.size(), 1);
    QCOMPARE(vDebut.first().first().toLongLong(), qint64(vCorps.size()));
    QVERIFY2(vProgression.size() >= 4, "the bytes are reported as they arrive");
    qint64 vPrecedent = 0;
    for (const QList<QVariant> &vSignal : std::as_const(vProgression)) {
        QVERIFY(vSignal.at(0).toLongLong() >= vPrecedent);
        QCOMPARE(vSignal.at(1).toLongLong(), qint64(vCorps.size()));
        vPrecedent = vSignal.at(0).toLongLong();
    }
    QCOMPARE(vPrecedent, qint64(vCorps.size()));
    QCOMPARE(vTransfert.tailleEnCours(), qint64(vCorps.size()));
    QCOMPARE(contenu(), vCorps);
}

void TestTelechargement::annulationPendantLeTransfert()
{
    FServeur->ajoute("/lent.bin", TServeurHttpTest::reponse(200, corpsDeTest(200 * 1024)), {4 * 1024, 40});

    TTelechargement vTransfert;
    QSignalSpy vFin(&vTransfert, &TTelechargement::termine);
    QSignalSpy vProgression(&vTransfert, &TTelechargement::progression);
    vTransfert.demarre(FServeur->url("/lent.bin"), destination());
    QTRY_VERIFY(vProgression.size() >= 2);
    QVERIFY(vTransfert.enCours());
    vTransfert.annule();

    QVERIFY(vFin.wait(5000));
    QCOMPARE(vFin.size(), 1);
    QCOMPARE(vFin.first().first().value<TIssueTelechargement>(), TIssueTelechargement::Annule);
    QVERIFY(!vTransfert.enCours());
    QVERIFY(vTransfert.erreur().isEmpty());
    QCOMPARE(fichiers(), QStringList{});
    QTest::qWait(100);
    QCOMPARE(vFin.size(), 1);
}

void TestTelechargement::finDuHubPendantLeTransfert()
{
    FServeur->ajoute("/lent.bin", TServeurHttpTest::reponse(200, corpsDeTest(200 * 1024)), {4 * 1024, 40});
    auto vTransfert = std::make_unique<TTelechargement>();
    QSignalSpy vProgression(vTransfert.get(), &TTelechargement::progression);
    vTransfert->demarre(FServeur->url("/lent.bin"), destination());
    QTRY_VERIFY(vProgression.size() >= 1);
    vTransfert.reset();
    // Nothing of the transfer is left behind, once its worker has seen the stop.
    QVERIFY(TTachesDeFond::instance().attends(TTachesDeFond::TFile::Transferts, 5000));
    QCOMPARE(fichiers(), QStringList{});
}

namespace {

// A connection stuck where no stop flag is looked at (a name lookup that does not answer): it
// opens only when released, or after 10 s.
class TConnexionBloquee : public TConnexionHttp
{
public:
    TConnexionBloquee(const std::atomic<bool> &pArret, std::shared_ptr<std::atomic_bool> pLibere,
                      std::shared_ptr<std::atomic_int> pVivantes)
        : TConnexionHttp(pArret, 1000), FLibere(std::move(pLibere)), FVivantes(std::move(pVivantes))
    {
        ++*FVivantes;
    }
    ~TConnexionBloquee() override { --*FVivantes; }

    bool ouvre(const QUrl &) override
    {
        QElapsedTimer vChrono;
        vChrono.start();
        while (!*FLibere && vChrono.elapsed() < 10000)
            QThread::msleep(5);
        return false;
    }

private:
    std::shared_ptr<std::atomic_bool> FLibere;
    std::shared_ptr<std::atomic_int> FVivantes;
};

} // namespace

// Quitting while a transfer is stuck returns within the bound: neither the download's window nor the
// hub's end waits for the worker without limit.
void TestTelechargement::finDuHubSansAttendreLeTransfert()
{
    const auto vLibere = std::make_shared<std::atomic_bool>(false);
    const auto vVivantes = std::make_shared<std::atomic_int>(0);
    auto vTransfert = std::make_unique<TTelechargement>();
    vTransfert->definitConnexions([vLibere, vVivantes](const std::atomic<bool> &pArret, int) {
        return std::make_unique<TConnexionBloquee>(pArret, vLibere, vVivantes);
    });
    vTransfert->demarre(FServeur->url("/setup.bin"), destination());
    QTRY_COMPARE(vVivantes->load(), 1);

    QElapsedTimer vChrono;
    vChrono.start();
    vTransfert.reset();
    QVERIFY2(vChrono.elapsed() < 200, qPrintable(QString::number(vChrono.elapsed())));
    // The hub's end: its pool waits a bounded time, then leaves the stuck worker behind.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("workers still running"));
    vChrono.restart();
    delete &TTachesDeFond::instance();
    QVERIFY2(vChrono.elapsed() < TTachesDeFond::DELAI_ARRET_MS + 500, qPrintable(QString::number(vChrono.elapsed())));

    // Once unstuck, the worker ends on its own and leaves nothing.
    *vLibere = true;
    QTRY_COMPARE(vVivantes->load(), 0);
    QTRY_COMPARE(fichiers(), QStringList{});
}

void TestTelechargement::secondTelechargementRemplaceLeFichier()
{
    FServeur->ajoute("/v1.bin", TServeurHttpTest::reponse(200, corpsDeTest(40000, 'a')));
    FServeur->ajoute("/v2.bin", TServeurHttpTest::reponse(200, corpsDeTest(1000, 'A')));
    TTelechargement vTransfert;
    QCOMPARE(telecharge(vTransfert, FServeur->url("/v1.bin")), TIssueTelechargement::Reussi);
    QCOMPARE(contenu(), corpsDeTest(40000, 'a'));
    QCOMPARE(telecharge(vTransfert, FServeur->url("/v2.bin")), TIssueTelechargement::Reussi);
    QCOMPARE(contenu(), corpsDeTest(1000, 'A'));
    QCOMPARE(fichiers(), QStringList{"setup.exe"});
}

void TestTelechargement::echecRetireLAncienFichier()
{
    FServeur->ajoute("/v1.bin", TServeurHttpTest::reponse(200, corpsDeTest(1000)));
    TTelechargement vTransfert;
    QCOMPARE(telecharge(vTransfert, FServeur->url("/v1.bin")), TIssueTelechargement::Reussi);
    // The failed download of another program must not leave the previous installer to be run.
    QCOMPARE(telecharge(vTransfert, FServeur->url("/absent.bin")), TIssueTelechargement::Echoue);
    QCOMPARE(fichiers(), QStringList{});
}

void TestTelechargement::enteteDeLaRequete()
{
    FServeur->ajoute("/final.bin", TServeurHttpTest::reponse(200, corpsDeTest(500)));
    TServeurHttpTest::TReponse vRedirection = TServeurHttpTest::reponse(302, {});
    vRedirection.entetes = {{"Location", FServeur->url("/final.bin").toEncoded()}};
    FServeur->ajoute("/setup.bin", vRedirection);

    TTelechargement vTransfert;
    QCOMPARE(telecharge(vTransfert, FServeur->url("/setup.bin")), TIssueTelechargement::Reussi);
    QCOMPARE(contenu(), corpsDeTest(500));
    const auto &vRequetes = FServeur->requetesRecues();
    const auto vRequete = std::find_if(vRequetes.crbegin(), vRequetes.crend(),
                                       [](const auto &pRequete) { return pRequete.chemin == "/setup.bin"; });
    QVERIFY(vRequete != vRequetes.crend());
    QCOMPARE(vRequete->entete("Accept"), QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
    QCOMPARE(vRequete->entete("User-Agent"),
             QByteArray("Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:60.0) Gecko/20100101 Firefox/60.0"));
    QCOMPARE(FServeur->requetes("/final.bin"), 1);
}

void TestTelechargement::megaOctets_data()
{
    QTest::addColumn<qint64>("octets");
    QTest::addColumn<qint64>("megaOctets");
    QTest::newRow("5 Mio") << qint64(5242880) << qint64(5);
    QTest::newRow("un octet de moins") << qint64(5242879) << qint64(4);
    QTest::newRow("nul") << qint64(0) << qint64(0);
    QTest::newRow("inconnu") << qint64(-1) << qint64(0);
    QTest::newRow("3 Gio") << qint64(3) * 1024 * 1024 * 1024 << qint64(3072);
}

void TestTelechargement::megaOctets()
{
    QFETCH(qint64, octets);
    QFETCH(qint64, megaOctets);
    QCOMPARE(TTelechargement::megaOctets(octets), megaOctets);
}

void TestTelechargement::corpsMalDelimite_data()
{
    QTest::addColumn<QByteArray>("reponse");
    QTest::addColumn<bool>("reinitialise");
    QTest::addColumn<bool>("reussi");

    const QByteArray vCorps = corpsDeTest(2000);
    const QByteArray vEntete = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
    const QByteArray vMorceaux = "7d0\r\n" + vCorps + "\r\n";
    QTest::newRow("longueur juste") << vEntete + "Content-Length: 2000\r\n\r\n" + vCorps << false << true;
    QTest::newRow("plus court qu'annoncé") << vEntete + "Content-Length: 4000\r\n\r\n" + vCorps << false << false;
    QTest::newRow("plus long qu'annoncé") << vEntete + "Content-Length: 1000\r\n\r\n" + vCorps << false << false;
    QTest::newRow("plus long qu'annoncé, gardé ouvert")
        << vEntete + "Content-Length: 1000\r\nConnection: keep-alive\r\n\r\n" + vCorps << false << false;
    QTest::newRow("morceaux complets") << vEntete + "Transfer-Encoding: chunked\r\n\r\n" + vMorceaux + "0\r\n\r\n"
                                       << false << true;
    QTest::newRow("morceaux sans le dernier")
        << vEntete + "Transfer-Encoding: chunked\r\n\r\n" + vMorceaux << false << false;
    QTest::newRow("morceau coupé") << vEntete + "Transfer-Encoding: chunked\r\n\r\n" + vMorceaux.left(1000) << false
                                   << false;
    // The reader shared with the cloud client: no switch of protocols, digits only in a length,
    // lines ended by LF alone read as well.
    QTest::newRow("101 avant la réponse")
        << "HTTP/1.1 101 Switching Protocols\r\n\r\n" + vEntete + "Content-Length: 2000\r\n\r\n" + vCorps << false
        << false;
    QTest::newRow("longueur signée") << vEntete + "Content-Length: +2000\r\n\r\n" + vCorps << false << false;
    QTest::newRow("fins de ligne LF") << QByteArray(vEntete).replace("\r\n", "\n") + "Content-Length: 2000\n\n" + vCorps
                                      << false << true;
    QTest::newRow("sans longueur, fin normale") << vEntete + "Connection: close\r\n\r\n" + vCorps << false << true;
    QTest::newRow("sans longueur, connexion rompue") << vEntete + "Connection: close\r\n\r\n" + vCorps << true << false;
    QTest::newRow("morceaux, connexion rompue")
        << vEntete + "Transfer-Encoding: chunked\r\n\r\n" + vMorceaux << true << false;
}

void TestTelechargement::corpsMalDelimite()
{
    QFETCH(QByteArray, reponse);
    QFETCH(bool, reinitialise);
    QFETCH(bool, reussi);

    TServeurBrut vServeur(reponse, reinitialise);
    QVERIFY(vServeur.demarre());
    TTelechargement vTransfert;
    vTransfert.setDelaiMs(3000);
    QCOMPARE(telecharge(vTransfert, vServeur.url()),
             reussi ? TIssueTelechargement::Reussi : TIssueTelechargement::Echoue);
    // An installer cut short, or padded with what the server did not announce, is never offered.
    QCOMPARE(fichiers(), reussi ? QStringList{"setup.exe"} : QStringList{});
    if (reussi)
        QCOMPARE(contenu(), corpsDeTest(2000));
}

void TestTelechargement::tailleAnnonceeRefusee_data()
{
    QTest::addColumn<qint64>("annoncee"); // -1: more than the free space
    QTest::addColumn<QString>("raison");

    QTest::newRow("plus que la place libre") << qint64(-1) << "free space";
    QTest::newRow("au-delà de 8 Gio") << TTransfertFichier::TAILLE_MAX + 1 << "limit";
    QTest::newRow("bien au-delà") << std::numeric_limits<qint64>::max() << "";
}

void TestTelechargement::tailleAnnonceeRefusee()
{
    QFETCH(qint64, annoncee);
    QFETCH(QString, raison);
    const qint64 vLibre = QStorageInfo(FDossier->path()).bytesAvailable();
    if (annoncee < 0)
        annoncee = vLibre + 64 * 1024 * 1024; // a margin for other programs freeing space meanwhile
    if (raison == "limit" && vLibre <= TTransfertFichier::TAILLE_MAX)
        QSKIP("the temporary folder has less free space than the limit");
    // The server announces the size, sends a little, and then keeps the connection open.
    TServeurHttpTest::TReponse vReponse = TServeurHttpTest::reponse(200, corpsDeTest(1000), annoncee);
    FServeur->ajoute("/enorme.bin", vReponse, {1000, 10000});

    TTelechargement vTransfert;
    QElapsedTimer vChrono;
    vChrono.start();
    QCOMPARE(telecharge(vTransfert, FServeur->url("/enorme.bin")), TIssueTelechargement::Echoue);
    // Refused on the announced size, without waiting for the bytes.
    QVERIFY(vChrono.elapsed() < 8000);
    QVERIFY2(vTransfert.erreur().contains(raison), qPrintable(vTransfert.erreur()));
    QCOMPARE(fichiers(), QStringList{});
}

void TestTelechargement::limiteDeTailleDeFichier()
{
    // As at the hub's start: a write beyond the limit fails instead of killing the process.
    ignoreLeDepassementDeTailleDeFichier();
    rlimit vAvant{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &vAvant), 0);
    rlimit vLimite = vAvant;
    vLimite.rlim_cur = 64 * 1024;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &vLimite), 0);
    FServeur->ajoute("/setup.bin", TServeurHttpTest::reponse(200, corpsDeTest(300000)));
    TTelechargement vTransfert;
    const TIssueTelechargement vIssue = telecharge(vTransfert, FServeur->url("/setup.bin"));
    ::setrlimit(RLIMIT_FSIZE, &vAvant);
    QCOMPARE(vIssue, TIssueTelechargement::Echoue);
    QVERIFY2(vTransfert.erreur().contains("cannot write"), qPrintable(vTransfert.erreur()));
    QCOMPARE(fichiers(), QStringList{});
}

void TestTelechargement::aucunCookie_data()
{
    QTest::addColumn<bool>("parRedirection");
    QTest::newRow("posé par une redirection") << true;
    QTest::newRow("posé par un téléchargement précédent") << false;
}

void TestTelechargement::aucunCookie()
{
    QFETCH(bool, parRedirection);
    const QList<QPair<QByteArray, QByteArray>> vCookies = {{"Set-Cookie", "session=secret; Path=/"},
                                                           {"Set-Cookie", "suivi=1; Path=/; Max-Age=3600; HttpOnly"}};
    TServeurHttpTest::TReponse vFinal = TServeurHttpTest::reponse(200, corpsDeTest(500));
    vFinal.entetes = vCookies;
    FServeur->ajoute("/final.bin", vFinal);
    TServeurHttpTest::TReponse vRedirection = TServeurHttpTest::reponse(302, {});
    vRedirection.entetes = vCookies + QList<QPair<QByteArray, QByteArray>>{{"Location", "/final.bin"}};
    FServeur->ajoute("/setup.bin", vRedirection);

    TTelechargement vTransfert;
    QCOMPARE(telecharge(vTransfert, FServeur->url(parRedirection ? "/setup.bin" : "/final.bin")),
             TIssueTelechargement::Reussi);
    QCOMPARE(telecharge(vTransfert, FServeur->url("/setup.bin")), TIssueTelechargement::Reussi);
    QVERIFY(FServeur->requetesRecues().size() >= 3);
    for (const auto &vRequete : FServeur->requetesRecues())
        QVERIFY2(vRequete.entete("Cookie").isEmpty(), vRequete.chemin.constData());
}

void TestTelechargement::matriceDeFautes_data()
{
    QTest::addColumn<QByteArray>("reponse");
    QTest::addColumn<bool>("reinitialise"); // the connection is reset rather than closed
    QTest::addColumn<QString>("sha256");    // "ok": the installer's own
    QTest::addColumn<bool>("reussi");

    // The installer is 70000 bytes; the server cuts it at several points, lies about its size,
    // or sends something else in its place.
    const int vTaille = 70000;
    const QByteArray vInstalleur = corpsDeTest(vTaille);
    const QByteArray vEntete = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
    const QByteArray vLongueur = vEntete + "Content-Length: " + QByteArray::number(vTaille) + "\r\n\r\n";
    for (const int vCoupure : {0, 1, 4096, vTaille / 2, vTaille - 1}) {
        for (const bool vReinitialise : {false, true}) {
            const QByteArray vNom = "coupé à " + QByteArray::number(vCoupure) + (vReinitialise ? ", rompu" : ", fermé");
            QTest::newRow(vNom.constData()) << vLongueur + vInstalleur.left(vCoupure) << vReinitialise << "ok" << false;
        }
    }
    QTest::newRow("entier, empreinte juste") << vLongueur + vInstalleur << false << "ok" << true;
    QTest::newRow("annoncé plus court, empreinte juste")
        << vEntete + "Content-Length: 69000\r\n\r\n" + vInstalleur << false << "ok" << false;
    QTest::newRow("annoncé plus long, empreinte juste")
        << vEntete + "Content-Length: 70001\r\n\r\n" + vInstalleur << false << "ok" << false;
    QTest::newRow("sans longueur, entier")
        << vEntete + "Connection: close\r\n\r\n" + vInstalleur << false << "ok" << true;
    QTest::newRow("sans longueur, rompu à mi-chemin")
        << vEntete + "Connection: close\r\n\r\n" + vInstalleur.left(vTaille / 2) << true << "ok" << false;
    QTest::newRow("sans longueur, fermé à mi-chemin")
        << vEntete + "Connection: close\r\n\r\n" + vInstalleur.left(vTaille / 2) << false << "ok" << false;
    QTest::newRow("un octet changé") << vLongueur + QByteArray(vInstalleur).replace(500, 1, "#") << false << "ok"
                                     << false;
    const QByteArray vPage = "<!DOCTYPE html><html><body>Maintenance</body></html>\n";
    QTest::newRow("page HTML avec statut 200")
        << "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(vPage.size()) +
               "\r\n\r\n" + vPage
        << false << "ok" << false;
    const QByteArray vIntrouvable = "Not found";
    QTest::newRow("404 avec un corps") << "HTTP/1.1 404 Not Found\r\nContent-Length: " +
                                              QByteArray::number(vIntrouvable.size()) + "\r\n\r\n" + vIntrouvable
                                       << false << "" << false;
}

// Whatever the server does, the target holds the verified installer or nothing, no temporary is
// left, and a failure says why.
void TestTelechargement::matriceDeFautes()
{
    QFETCH(QByteArray, reponse);
    QFETCH(bool, reinitialise);
    QFETCH(QString, sha256);
    QFETCH(bool, reussi);

    const QByteArray vInstalleur = corpsDeTest(70000);
    if (sha256 == "ok")
        sha256 = ::sha256(vInstalleur);
    TServeurBrut vServeur(reponse, reinitialise);
    QVERIFY(vServeur.demarre());
    TTelechargement vTransfert;
    vTransfert.setDelaiMs(3000);
    QCOMPARE(telecharge(vTransfert, vServeur.url(), sha256),
             reussi ? TIssueTelechargement::Reussi : TIssueTelechargement::Echoue);
    QCOMPARE(vTransfert.erreur().isEmpty(), reussi);
    QCOMPARE(fichiers(), reussi ? QStringList{"setup.exe"} : QStringList{});
    if (reussi)
        QCOMPARE(contenu(), vInstalleur);
}

void TestTelechargement::empreinteExigee_data()
{
    QTest::addColumn<bool>("exigee");
    QTest::addColumn<bool>("avecEmpreinte");
    QTest::addColumn<bool>("reussi");

    QTest::newRow("non exigée, sans empreinte") << false << false << true;
    QTest::newRow("exigée, avec empreinte") << true << true << true;
    QTest::newRow("exigée, sans empreinte") << true << false << false;
}

// A build that signs its release list fetches no installer the signed list did not vouch for.
void TestTelechargement::empreinteExigee()
{
    QFETCH(bool, exigee);
    QFETCH(bool, avecEmpreinte);
    QFETCH(bool, reussi);

    const QByteArray vCorps = corpsDeTest(5000);
    FServeur->ajoute("/setup.bin", TServeurHttpTest::reponse(200, vCorps));
    TTelechargement vTransfert;
    vTransfert.setEmpreinteExigee(exigee);
    QCOMPARE(telecharge(vTransfert, FServeur->url("/setup.bin"), avecEmpreinte ? sha256(vCorps) : QString()),
             reussi ? TIssueTelechargement::Reussi : TIssueTelechargement::Echoue);
    QCOMPARE(vTransfert.erreur().isEmpty(), reussi);
    QVERIFY(!vTransfert.enCours());
    QCOMPARE(fichiers(), reussi ? QStringList{"setup.exe"} : QStringList{});
    // Refused before any byte was asked for.
    QCOMPARE(FServeur->requetesRecues().size(), reussi ? 1 : 0);
    // The same object fetches normally once allowed again.
    if (!reussi) {
        vTransfert.setEmpreinteExigee(false);
        QCOMPARE(telecharge(vTransfert, FServeur->url("/setup.bin")), TIssueTelechargement::Reussi);
    }
}

void TestTelechargement::serveurDeDemoFermeApresLaReponse_data()
{
    QTest::addColumn<QString>("chemin"); // in the served folder
    QTest::addColumn<int>("taille");     // written there when not 0

    QTest::newRow("installeur de démo") << "logiciel/installeurs/ZDUCT_setup.sh" << 0;
    QTest::newRow("5 Mio") << "logiciel/installeurs/gros_setup.bin" << 5 * 1024 * 1024;
}

// The hub asks every server to close the connection after its answer; the demo server does, so the
// download ends as soon as the last byte is there and not after the wait for a server that keeps it.
void TestTelechargement::serveurDeDemoFermeApresLaReponse()
{
    QFETCH(QString, chemin);
    QFETCH(int, taille);

    TServeurDistributionDemo vServeur;
    QVERIFY(vServeur.demarre());
    if (taille > 0)
        QVERIFY(vServeur.ecrit(chemin, corpsDeTest(taille)));
    const QByteArray vAttendu = vServeur.lit(chemin);
    QVERIFY(!vAttendu.isEmpty());

    // Here, on the test's own thread, the transfer's account of how the connection ended is seen.
    QTest::ignoreMessage(QtDebugMsg, "the server closed the connection after its answer");
    TTransfertFichier vTransfert;
    QList<TIssueTelechargement> vIssues;
    connect(&vTransfert, &TTransfertFichier::fin, this,
            [&vIssues](TIssueTelechargement pIssue, qint64, const QString &) { vIssues.append(pIssue); });
    vTransfert.demarre(QUrl(vServeur.url() + QLatin1Char('/') + chemin), destination(), sha256(vAttendu), 10000);

    QCOMPARE(vIssues.size(), 1);
    QVERIFY(vIssues.first() == TIssueTelechargement::Reussi);
    QCOMPARE(contenu(), vAttendu);
    QVERIFY(vServeur.arrete());
}

void TestTelechargement::empreinteParTamponsEntiers_data()
{
    QTest::addColumn<qint64>("taille");
    QTest::addColumn<bool>("morceaux"); // a chunked answer rather than a sized one
    QTest::addColumn<bool>("coupe");    // the connection is reset before the end
    QTest::addColumn<bool>("justes");   // the expected digest is the body's own

    const qint64 vTampon = TTransfertFichier::TAILLE_TAMPON;
    const qint64 vAnneau = TTransfertFichier::TAMPONS * vTampon;
    QTest::newRow("un octet de moins qu'un tampon") << vTampon - 1 << false << false << true;
    QTest::newRow("un tampon juste") << vTampon << false << false << true;
    QTest::newRow("un octet de plus qu'un tampon") << vTampon + 1 << false << false << true;
    QTest::newRow("plus que l'anneau") << 3 * vAnneau + 12345 << false << false << true;
    QTest::newRow("plus que l'anneau, par morceaux") << 3 * vAnneau + 777 << true << false << true;
    QTest::newRow("plus que l'anneau, empreinte fausse") << vAnneau + 5 << false << false << false;
    QTest::newRow("coupé au milieu") << 2 * vAnneau << false << true << true;
    QTest::newRow("coupé au milieu, par morceaux") << 2 * vAnneau << true << true << true;
}

// The digest is computed a whole buffer behind the transfer, on another worker: it covers exactly
// the bytes written, across buffer edges and the ring's turns, and a cut or a wrong digest leaves
// nothing.
void TestTelechargement::empreinteParTamponsEntiers()
{
    QFETCH(qint64, taille);
    QFETCH(bool, morceaux);
    QFETCH(bool, coupe);
    QFETCH(bool, justes);

    const QByteArray vCorps = corpsDeTest(static_cast<int>(taille));
    QByteArray vReponse = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    if (morceaux) {
        vReponse += "Transfer-Encoding: chunked\r\n\r\n" + enMorceaux(vCorps, !coupe);
    } else {
        vReponse += "Content-Length: " + QByteArray::number(taille) + "\r\n\r\n" + vCorps;
    }
    if (coupe)
        vReponse.truncate(vReponse.size() / 2);
    TServeurBrut vServeur(vReponse, coupe);
    QVERIFY(vServeur.demarre());

    TTelechargement vTransfert;
    vTransfert.setDelaiMs(5000);
    const TIssueTelechargement vIssue =
        telecharge(vTransfert, vServeur.url(), justes ? sha256(vCorps) : sha256(vCorps + 'x'));
    const bool vReussi = justes && !coupe;
    QCOMPARE(vIssue, vReussi ? TIssueTelechargement::Reussi : TIssueTelechargement::Echoue);
    if (!justes && !coupe)
        QVERIFY2(vTransfert.erreur().contains("SHA-256 mismatch"), qPrintable(vTransfert.erreur()));
    QCOMPARE(fichiers(), vReussi ? QStringList{"setup.exe"} : QStringList{});
    if (vReussi)
        QVERIFY(contenu() == vCorps);
}

void TestTelechargement::disquePleinPendantLeTransfert_data()
{
    QTest::addColumn<bool>("empreinte"); // with a digest, a second worker writes part of the buffers
    QTest::addColumn<bool>("morceaux");  // a chunked answer rather than one ended by the close
    QTest::addColumn<bool>("lent");      // the worker keeps up, and so writes every buffer
    QTest::newRow("avec empreinte, écrit par le second") << true << false << true;
    QTest::newRow("avec empreinte, d'un trait") << true << false << false;
    QTest::newRow("avec empreinte, par morceaux") << true << true << false;
    QTest::newRow("sans empreinte") << false << false << false;
}

// The download folder fills up in the middle of an answer that announced no size: the failure is
// told as a full disk, whichever thread's write met it, and nothing is left to take the room.
void TestTelechargement::disquePleinPendantLeTransfert()
{
    QFETCH(bool, empreinte);
    QFETCH(bool, morceaux);
    QFETCH(bool, lent);
    if (::geteuid() != 0)
        QSKIP("mounting the small file system that fills up needs root (CI runs as root)");
    const QString vPetit = FDossier->filePath(QStringLiteral("petit"));
    QVERIFY(QDir().mkpath(vPetit));
    if (::mount("tmpfs", QFile::encodeName(vPetit).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=2m,mode=0700") !=
        0)
        QSKIP(qPrintable(QStringLiteral("a 2 MiB tmpfs cannot be mounted here: %1").arg(std::strerror(errno))));
    const auto vDemonte = qScopeGuard([&vPetit] { ::umount2(QFile::encodeName(vPetit).constData(), MNT_DETACH); });

    // More than the file system and than the ring, so that both the receiving thread and the
    // worker have buffers to write when the room runs out.
    const QByteArray vCorps =
        corpsDeTest(static_cast<int>(TTransfertFichier::TAMPONS * TTransfertFichier::TAILLE_TAMPON + 12345));
    QByteArray vReponse = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    if (morceaux) {
        vReponse += "Transfer-Encoding: chunked\r\n\r\n" + enMorceaux(vCorps, true);
    } else {
        vReponse += "\r\n" + vCorps;
    }
    TServeurBrut vServeur(vReponse, false);
    if (lent)
        vServeur.rythme(256 * 1024, 5);
    QVERIFY(vServeur.demarre());

    TTelechargement vTransfert;
    vTransfert.setDelaiMs(5000);
    QSignalSpy vFin(&vTransfert, &TTelechargement::termine);
    vTransfert.demarre(vServeur.url(), vPetit + QStringLiteral("/setup.exe"), empreinte ? sha256(vCorps) : QString());
    QVERIFY(vFin.wait(20000));
    QCOMPARE(vFin.first().first().value<TIssueTelechargement>(), TIssueTelechargement::Echoue);
    QVERIFY2(vTransfert.erreur().contains("cannot write"), qPrintable(vTransfert.erreur()));
    QVERIFY(vTransfert.disquePlein());
    QCOMPARE(QDir(vPetit).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{});
}

QTEST_GUILESS_MAIN(TestTelechargement)
#include "tst_telechargement.moc"
