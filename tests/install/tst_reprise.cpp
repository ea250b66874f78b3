/*
 * Tests the resumable installer download. TTelechargement keeps TRepriseTelechargement's partial
 * file and side state file next to the destination, and runs against TServeurPlages, a small
 * in-process HTTP server that serves one body and can misbehave with ranges, cut an answer short
 * or trickle it. Most tests first call coupeApres to leave a cut download, then change the server
 * and download again. They check the Range and If-Range headers the server logged, the bytes it
 * sent, the progress signals and which files remain in the folder. Other tests call
 * TRepriseTelechargement's static helpers directly: validator checks, Last-Modified strength,
 * cleanup at start and by catalogue, and the listing of target names.
 */
#include "CorpsDeTest.h"
#include "RepriseTelechargement.h"
#include "TachesDeFond.h"
#include "Telechargement.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Serves one file as a web server does, Range and If-Range included, or as a server that gets
// them wrong; the next answer can be cut after some bytes of its body, or trickled.
class TServeurPlages : public QObject
{
public:
    // Read by repond when each request arrives, so a test may change the mode between two
    // downloads.
    enum class TMode {
        Normal,
        SansPlages,    // answers 200 to a Range request
        Refus416,      // refuses every range
        MauvaisePlage, // sends another range than the one asked for
        IfRangeIgnore, // sends the range whatever the validator
    };

    QByteArray corps;
    QByteArray etag;                                   // sent when not empty
    QByteArray dateModif;                              // Last-Modified, sent when not empty
    // A fixed Date later than the Last-Modified the tests use, so that date lies a month before
    // the answer.
    QByteArray date = "Mon, 07 Dec 2026 10:00:00 GMT"; // the answer's Date, sent when not empty
    TMode mode = TMode::Normal;
    // Reset to -1 once used, so only one answer is cut. Content-Length still announces the whole
    // body, so the client sees the connection close short.
    qint64 coupure = -1;                           // the next answer stops after this many bytes of its body
    bool lent = false;                             // the body goes out 4 KiB every 30 ms
    // One entry per answered request, appended before answering; tests clear it to count only the
    // next download.
    QList<QHash<QByteArray, QByteArray>> requetes; // header names in lower case
    QList<qint64> octetsEnvoyes;                   // body bytes of each answer

    TServeurPlages()
    {
        // Each accepted socket deletes itself on disconnect. Its readyRead feeds lit, which may
        // run several times for one request.
        connect(&FServeur, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *vSocket = FServeur.nextPendingConnection()) {
                connect(vSocket, &QTcpSocket::disconnected, vSocket, &QObject::deleteLater);
                connect(vSocket, &QTcpSocket::readyRead, vSocket, [this, vSocket] { lit(vSocket); });
            }
        });
    }
    // Port 0 lets the system pick a free port; url() reads it back.
    bool demarre() { return FServeur.listen(QHostAddress::LocalHost, 0); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/setup.bin").arg(FServeur.serverPort())); }

private:
    void lit(QTcpSocket *pSocket)
    {
        // The bytes read so far are kept on the socket as the dynamic property demande, since a
        // request may arrive in several chunks.
        const QByteArray vDemande = pSocket->property("demande").toByteArray() + pSocket->readAll();
        pSocket->setProperty("demande", vDemande);
        // Answers once per connection, when the header block is complete. Later data, or a second
        // request on the same socket, is ignored; every answer closes the connection.
        if (!vDemande.contains("\r\n\r\n") || pSocket->property("repondu").toBool())
            return;
        pSocket->setProperty("repondu", true);
        QHash<QByteArray, QByteArray> vEntetes;
        const QList<QByteArray> vLignes = vDemande.left(vDemande.indexOf("\r\n\r\n")).split('\n');
        for (qsizetype vIndex = 1; vIndex < vLignes.size(); ++vIndex) {
            const qsizetype vDeuxPoints = vLignes.at(vIndex).indexOf(':');
            if (vDeuxPoints > 0)
                vEntetes.insert(vLignes.at(vIndex).left(vDeuxPoints).trimmed().toLower(),
                                vLignes.at(vIndex).mid(vDeuxPoints + 1).trimmed());
        }
        requetes.append(vEntetes);
        repond(pSocket, vEntetes);
    }

    void repond(QTcpSocket *pSocket, const QHash<QByteArray, QByteArray> &pEntetes)
    {
        const qint64 vTaille = corps.size();
        const QByteArray vPlage = pEntetes.value("range");
        const QByteArray vSiPlage = pEntetes.value("if-range");
        qint64 vDebut = -1;
        // Only the open-ended form bytes=N- is understood: for bytes=30000- (12 characters),
        // mid(6, 5) gives 30000. Any other Range, or mode SansPlages, leaves vDebut at -1, and the
        // whole file goes out with 200.
        if (vPlage.startsWith("bytes=") && vPlage.endsWith('-') && mode != TMode::SansPlages)
            vDebut = vPlage.mid(6, vPlage.size() - 7).toLongLong();
        // No If-Range means no condition. Otherwise the value must equal the ETag, or the
        // Last-Modified date when there is no ETag. A mismatch turns the range request into a
        // plain 200, unless the mode is IfRangeIgnore.
        const bool vMemeFichier = vSiPlage.isEmpty() || (!etag.isEmpty() && vSiPlage == etag) ||
                                  (etag.isEmpty() && !dateModif.isEmpty() && vSiPlage == dateModif);
        if (!vMemeFichier && mode != TMode::IfRangeIgnore)
            vDebut = -1;
        QByteArray vEntete;
        QByteArray vCorps = corps;
        // 416 is sent for Refus416, or for a start at or past the end, e.g. bytes=70000- on a
        // 70000-byte body. Its Content-Range then gives only the total.
        if (vDebut >= 0 && (mode == TMode::Refus416 || vDebut >= vTaille)) {
            vEntete = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" + QByteArray::number(vTaille) +
                      "\r\nContent-Length: 0\r\n";
            vCorps.clear();
        } else if (vDebut >= 0) {
            // The wrong range: one byte further than asked.
            const qint64 vEnvoi = mode == TMode::MauvaisePlage ? vDebut + 1 : vDebut;
            vCorps = corps.mid(vEnvoi);
            // E.g. a start of 30000 in 70000 bytes gives Content-Range bytes 30000-69999/70000 and
            // Content-Length 40000. With MauvaisePlage both begin at 30001 instead.
            vEntete = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + QByteArray::number(vEnvoi) + '-' +
                      QByteArray::number(vTaille - 1) + '/' + QByteArray::number(vTaille) +
                      "\r\nContent-Length: " + QByteArray::number(vCorps.size()) + "\r\n";
        } else {
            vEntete = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(vTaille) + "\r\n";
        }
        if (!etag.isEmpty())
            vEntete += "ETag: " + etag + "\r\n";
        if (!dateModif.isEmpty())
            vEntete += "Last-Modified: " + dateModif + "\r\n";
        if (!date.isEmpty())
            vEntete += "Date: " + date + "\r\n";
        // SansPlages does not announce Accept-Ranges either, so that server shows no support for
        // ranges at all.
        if (mode != TMode::SansPlages)
            vEntete += "Accept-Ranges: bytes\r\n";
        vEntete += "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
        // The cut is made after the status is chosen, so a 200, 206 or 416 answer is cut alike,
        // while its headers still announce the full length.
        if (coupure >= 0) {
            vCorps = vCorps.left(coupure);
            coupure = -1;
        }
        // Records the body bytes actually sent, after any cut; a resumed answer is compared with
        // corps.size() - coupure.
        octetsEnvoyes.append(vCorps.size());
        pSocket->write(vEntete);
        if (!lent) {
            pSocket->write(vCorps);
            pSocket->disconnectFromHost();
            return;
        }
        // Slow mode uses a timer owned by the socket, so the timer goes away with it. Each 30 ms
        // tick writes up to 4096 bytes of the lambda's own copy of the body. E.g. 204800 bytes
        // take 50 ticks, about 1.5 s, before the socket closes.
        auto *vMinuterie = new QTimer(pSocket);
        vMinuterie->setInterval(30);
        connect(vMinuterie, &QTimer::timeout, pSocket, [pSocket, vMinuterie, vReste = vCorps]() mutable {
            pSocket->write(vReste.left(4096));
            vReste.remove(0, 4096);
            if (vReste.isEmpty()) {
                vMinuterie->stop();
                pSocket->disconnectFromHost();
            }
        });
        vMinuterie->start();
    }

    QTcpServer FServeur;
};

} // namespace

// Interrupted installer downloads: what is kept, how it is continued, when it starts from zero.
class TestReprise : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void repriseApresCoupure_data();
    void repriseApresCoupure();
    void repartDeZero_data();
    void repartDeZero();
    void rienGardeSansValidateurFort_data();
    void rienGardeSansValidateurFort();
    void annulationEffaceTout();
    void finDuHub_data();
    void finDuHub();
    void empreinteFausseEffaceTout();
    void etatIllisible_data();
    void etatIllisible();
    void validateurs_data();
    void validateurs();
    void datesDeModification_data();
    void datesDeModification();
    void nettoyageAuDemarrage();
    void nettoyageHorsCatalogue();
    void nomsDesCibles();
    void lienJamaisSuivi_data();
    void lienJamaisSuivi();

private:
    TIssueTelechargement telecharge(TTelechargement &pTransfert, const QUrl &pUrl, const QString &pSha256);
    QString destination() const { return FDossier->filePath("setup.exe"); }
    QByteArray contenu() const;
    // Only plain files are listed, so the partial and state files show up here next to setup.exe.
    QStringList fichiers() const { return QDir(FDossier->path()).entryList(QDir::Files); }
    // Leaves an interrupted download of pServeur's file after pCoupure bytes.
    void coupeApres(TServeurPlages &pServeur, qint64 pCoupure);

    std::unique_ptr<QTemporaryDir> FDossier;
};

void TestReprise::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
}

QByteArray TestReprise::contenu() const
{
    QFile vFichier(destination());
    return vFichier.open(QIODevice::ReadOnly) ? vFichier.readAll() : QByteArray();
}

// Starts pTransfert towards destination() with the expected SHA-256 and waits up to 20 s. The spy
// is created before demarre, so an early termine is still caught.
TIssueTelechargement TestReprise::telecharge(TTelechargement &pTransfert, const QUrl &pUrl, const QString &pSha256)
{
    QSignalSpy vFin(&pTransfert, &TTelechargement::termine);
    pTransfert.demarre(pUrl, destination(), pSha256);
    if (!vFin.wait(20000) || vFin.size() != 1)
        return TIssueTelechargement::Annule; // never a success by accident
    return vFin.first().first().value<TIssueTelechargement>();
}

// Runs a first download whose answer is cut after pCoupure body bytes, then checks what it leaves:
// Echoue, a partial file of exactly pCoupure bytes, a state file, and no final file. A failed
// QCOMPARE returns only from this helper, hence the callers' currentTestFailed checks.
void TestReprise::coupeApres(TServeurPlages &pServeur, qint64 pCoupure)
{
    pServeur.coupure = pCoupure;
    TTelechargement vTransfert;
    vTransfert.setDelaiMs(3000);
    QCOMPARE(telecharge(vTransfert, pServeur.url(), sha256(pServeur.corps)), TIssueTelechargement::Echoue);
    const QString vPartiel = TRepriseTelechargement::cheminPartiel(destination(), pServeur.url());
    QCOMPARE(QFileInfo(vPartiel).size(), pCoupure);
    QVERIFY(QFileInfo::exists(TRepriseTelechargement::cheminEtat(destination(), pServeur.url())));
    QVERIFY(!QFileInfo::exists(destination()));
}

void TestReprise::repriseApresCoupure_data()
{
    QTest::addColumn<qint64>("coupure");
    QTest::addColumn<bool>("parEtag"); // the validator: an ETag, or a Last-Modified date
    QTest::addColumn<int>("taille");

    // Cuts a 70000-byte body after 1 byte, halfway at 35000, and at 69999 with one byte left. A
    // cut at 4096 is added for the ETag case.
    const int vTaille = 70000;
    for (const bool vEtag : {true, false}) {
        const QByteArray vValidateur = vEtag ? "ETag" : "Last-Modified";
        QTest::newRow(vValidateur + ", coupé après un octet") << qint64(1) << vEtag << vTaille;
        QTest::newRow(vValidateur + ", coupé à mi-chemin") << qint64(vTaille / 2) << vEtag << vTaille;
        QTest::newRow(vValidateur + ", le dernier octet manque") << qint64(vTaille - 1) << vEtag << vTaille;
    }
    QTest::newRow("ETag, coupé après 4096 octets") << qint64(4096) << true << vTaille;
    // The part on the disk, hashed again first, spans more buffers than the transfer keeps.
    const qint64 vAnneau = TTransfertFichier::TAMPONS * TTransfertFichier::TAILLE_TAMPON;
    // The part is vAnneau + 4099 bytes and the whole is 2 * vAnneau + 3, so the part to re-hash
    // from disk is larger than the ring. The rest to fetch is vAnneau - 4096 bytes.
    QTest::newRow("ETag, la partie reçue dépasse l'anneau")
        << vAnneau + 4099 << true << static_cast<int>(2 * vAnneau + 3);
}

// The next download asks only for the rest, and the whole file passes the digest.
void TestReprise::repriseApresCoupure()
{
    QFETCH(qint64, coupure);
    QFETCH(bool, parEtag);
    QFETCH(int, taille);

    TServeurPlages vServeur;
    // corpsDeTest gives a body of the requested size. The server's validator is an ETag or, in the
    // other rows, only a Last-Modified date.
    vServeur.corps = corpsDeTest(taille);
    if (parEtag)
        vServeur.etag = "\"70000-1733000000\"";
    else
        vServeur.dateModif = "Fri, 06 Nov 2026 08:49:37 GMT";
    QVERIFY(vServeur.demarre());
    coupeApres(vServeur, coupure);
    // coupeApres's failures return only from it, so the test stops here rather than resume from a
    // bad state.
    if (QTest::currentTestFailed())
        return;

    TTelechargement vTransfert;
    QSignalSpy vDebut(&vTransfert, &TTelechargement::debut);
    QCOMPARE(telecharge(vTransfert, vServeur.url(), sha256(vServeur.corps)), TIssueTelechargement::Reussi);
    QCOMPARE(contenu(), vServeur.corps);
    QCOMPARE(fichiers(), QStringList{"setup.exe"});
    // Two requests in all: the cut one, and the resume. The resume asks bytes=N- with the stored
    // validator in If-Range, e.g. bytes=35000- in the halfway row, and receives 70000 - 35000 =
    // 35000 bytes.
    QCOMPARE(vServeur.requetes.size(), 2);
    QCOMPARE(vServeur.requetes.at(1).value("range"), "bytes=" + QByteArray::number(coupure) + '-');
    QCOMPARE(vServeur.requetes.at(1).value("if-range"), parEtag ? vServeur.etag : vServeur.dateModif);
    QCOMPARE(vServeur.octetsEnvoyes.at(1), vServeur.corps.size() - coupure);
    // The progress starts at the part already there.
    QCOMPARE(vDebut.size(), 1);
    // debut gives the total size first, then the bytes already on disk.
    QCOMPARE(vDebut.first().at(0).toLongLong(), qint64(vServeur.corps.size()));
    QCOMPARE(vDebut.first().at(1).toLongLong(), coupure);
}

void TestReprise::repartDeZero_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("fichierChange"); // the file on the server changes meanwhile
    QTest::addColumn<int>("requetes");       // of the second download

    using M = TServeurPlages::TMode;
    // Requests made by the second download. With a changed file, Normal answers If-Range with a
    // whole 200: one request. IfRangeIgnore sends a 206 of the new body under "v2", and the file
    // is then asked again whole: two. SansPlages answers 200: one. Both 416 and the shifted
    // Content-Range cost a second, whole request.
    QTest::newRow("ETag changé, If-Range respecté") << int(M::Normal) << true << 1;
    QTest::newRow("ETag changé, If-Range ignoré") << int(M::IfRangeIgnore) << true << 2;
    QTest::newRow("serveur sans plages (200)") << int(M::SansPlages) << false << 1;
    QTest::newRow("plage refusée (416)") << int(M::Refus416) << false << 2;
    QTest::newRow("Content-Range d'une autre plage") << int(M::MauvaisePlage) << false << 2;
}

// The part on the disk is dropped, and the file received whole is the right one.
void TestReprise::repartDeZero()
{
    QFETCH(int, mode);
    QFETCH(bool, fichierChange);
    QFETCH(int, requetes);

    TServeurPlages vServeur;
    vServeur.corps = corpsDeTest(70000);
    vServeur.etag = "\"v1\"";
    QVERIFY(vServeur.demarre());
    coupeApres(vServeur, 30000);
    if (QTest::currentTestFailed())
        return;
    // The mode and any change of body take effect only now, after the cut download saw a normal
    // server.
    vServeur.mode = static_cast<TServeurPlages::TMode>(mode);
    if (fichierChange) {
        // 65000 bytes is still above the 30000 kept, so an ignored If-Range gets a 206 rather than
        // a 416.
        vServeur.corps = corpsDeTest(65000, 'A');
        vServeur.etag = "\"v2\"";
    }
    // Cleared so that the count and the first and last entries below refer to the second download
    // only.
    vServeur.requetes.clear();

    TTelechargement vTransfert;
    QSignalSpy vDebut(&vTransfert, &TTelechargement::debut);
    QCOMPARE(telecharge(vTransfert, vServeur.url(), sha256(vServeur.corps)), TIssueTelechargement::Reussi);
    QCOMPARE(contenu(), vServeur.corps);
    QCOMPARE(fichiers(), QStringList{"setup.exe"});
    QCOMPARE(vServeur.requetes.size(), requetes);
    // Every row's first request still resumes at 30000, which shows the part was kept.
    QCOMPARE(vServeur.requetes.first().value("range"), QByteArray("bytes=30000-"));
    // Asked again from zero, without a range.
    QVERIFY(vServeur.requetes.last().value("range").isEmpty() || requetes == 1);
    // The progress starts from zero again.
    QCOMPARE(vDebut.last().at(1).toLongLong(), qint64(0));
}

void TestReprise::rienGardeSansValidateurFort_data()
{
    QTest::addColumn<QByteArray>("etag");
    QTest::addColumn<QByteArray>("dateModif");
    QTest::addColumn<QByteArray>("date"); // of the answer

    const QByteArray vDate = "Mon, 07 Dec 2026 10:00:00 GMT";
    // Every row leaves the server without a strong validator: a weak ETag (W/ prefix), no
    // validator, a Last-Modified in the same second as the answer's Date, a date with no Date to
    // compare against, or a date that cannot be read.
    QTest::newRow("ETag faible") << QByteArray("W/\"v1\"") << QByteArray() << vDate;
    QTest::newRow("ETag faible et date") << QByteArray("W/\"v1\"") << QByteArray("Fri, 06 Nov 2026 08:49:37 GMT")
                                         << vDate;
    QTest::newRow("aucun validateur") << QByteArray() << QByteArray() << vDate;
    // The file may have been written again within the same second.
    QTest::newRow("date de la seconde de la réponse") << QByteArray() << vDate << vDate;
    QTest::newRow("date sans Date de réponse")
        << QByteArray() << QByteArray("Fri, 06 Nov 2026 08:49:37 GMT") << QByteArray();
    QTest::newRow("date illisible") << QByteArray() << QByteArray("le 6 novembre") << vDate;
}

// Nothing tells that the server would send the same file: nothing is kept, and the next
// download asks for the whole file.
void TestReprise::rienGardeSansValidateurFort()
{
    QFETCH(QByteArray, etag);
    QFETCH(QByteArray, dateModif);
    QFETCH(QByteArray, date);
    TServeurPlages vServeur;
    vServeur.corps = corpsDeTest(70000);
    vServeur.etag = etag;
    vServeur.dateModif = dateModif;
    vServeur.date = date;
    // The first answer is cut at 20000 bytes, so the first download fails; with no usable
    // validator, none of it stays in the folder.
    vServeur.coupure = 20000;
    QVERIFY(vServeur.demarre());
    TTelechargement vTransfert;
    QCOMPARE(telecharge(vTransfert, vServeur.url(), sha256(vServeur.corps)), TIssueTelechargement::Echoue);
    QCOMPARE(fichiers(), QStringList{});
    QCOMPARE(telecharge(vTransfert, vServeur.url(), sha256(vServeur.corps)), TIssueTelechargement::Reussi);
    // The second download sends no Range, so nothing was resumed.
    QVERIFY(vServeur.requetes.last().value("range").isEmpty());
    QCOMPARE(contenu(), vServeur.corps);
}

// A cancel leaves nothing: neither the part of this download nor the one it was continuing.
void TestReprise::annulationEffaceTout()
{
    TServeurPlages vServeur;
    vServeur.corps = corpsDeTest(200 * 1024);
    vServeur.etag = "\"v1\"";
    QVERIFY(vServeur.demarre());
    coupeApres(vServeur, 50000);
    if (QTest::currentTestFailed())
        return;
    // The resumed 200 KiB body is trickled, so the cancel lands while bytes are still arriving.
    vServeur.lent = true;

    TTelechargement vTransfert;
    QSignalSpy vFin(&vTransfert, &TTelechargement::termine);
    QSignalSpy vProgression(&vTransfert, &TTelechargement::progression);
    vTransfert.demarre(vServeur.url(), destination(), sha256(vServeur.corps));
    // Waits for at least two progress reports, and checks that progress is already past the 50000
    // bytes kept, so the cancel hits the resumed transfer and not its start.
    QTRY_VERIFY(vProgression.size() >= 2);
    QVERIFY(vProgression.last().at(0).toLongLong() > 50000);
    vTransfert.annule();
    QVERIFY(vFin.wait(5000));
    QCOMPARE(vFin.first().first().value<TIssueTelechargement>(), TIssueTelechargement::Annule);
    // Neither the new bytes nor the 50000 from the cut download remain.
    QCOMPARE(fichiers(), QStringList{});
}

void TestReprise::finDuHub_data()
{
    QTest::addColumn<bool>("annuleAvant");
    QTest::newRow("en plein transfert") << false;
    // The user cancelled, and the hub ends before the transfer has stopped.
    QTest::newRow("juste après une annulation") << true;
}

// The hub ending mid-transfer keeps what came, and the next start continues it; unless the user
// had cancelled, and then nothing is kept.
void TestReprise::finDuHub()
{
    QFETCH(bool, annuleAvant);
    TServeurPlages vServeur;
    vServeur.corps = corpsDeTest(200 * 1024);
    vServeur.etag = "\"v1\"";
    vServeur.lent = true;
    QVERIFY(vServeur.demarre());
    // Held in a unique_ptr so that reset() destroys the transfer mid-way, as the hub's end does.
    auto vTransfert = std::make_unique<TTelechargement>();
    QSignalSpy vProgression(vTransfert.get(), &TTelechargement::progression);
    vTransfert->demarre(vServeur.url(), destination(), sha256(vServeur.corps));
    QTRY_VERIFY(vProgression.size() >= 2);
    if (annuleAvant)
        vTransfert->annule();
    vTransfert.reset();
    // The window does not wait for the worker: the hub's end does, a bounded time.
    QVERIFY(TTachesDeFond::instance().attends(TTachesDeFond::TFile::Transferts, 5000));
    // After a cancel, even the received bytes are dropped; without one, a partial file and a state
    // file stay.
    if (annuleAvant) {
        QCOMPARE(fichiers(), QStringList{});
        return;
    }
    // Whatever size was kept becomes the start of the next Range, e.g. bytes=81920- if 81920 bytes
    // had arrived.
    const qint64 vGarde = QFileInfo(TRepriseTelechargement::cheminPartiel(destination(), vServeur.url())).size();
    QVERIFY(vGarde > 0);
    QVERIFY(QFileInfo::exists(TRepriseTelechargement::cheminEtat(destination(), vServeur.url())));

    // Back to full speed for the resume.
    vServeur.lent = false;
    TTelechargement vSuivant;
    QCOMPARE(telecharge(vSuivant, vServeur.url(), sha256(vServeur.corps)), TIssueTelechargement::Reussi);
    QCOMPARE(vServeur.requetes.last().value("range"), "bytes=" + QByteArray::number(vGarde) + '-');
    QCOMPARE(contenu(), vServeur.corps);
    QCOMPARE(fichiers(), QStringList{"setup.exe"});
}

// A part spoiled on the disk makes the digest fail: everything goes, nothing is continued again.
void TestReprise::empreinteFausseEffaceTout()
{
    TServeurPlages vServeur;
    vServeur.corps = corpsDeTest(70000);
    vServeur.etag = "\"v1\"";
    QVERIFY(vServeur.demarre());
    coupeApres(vServeur, 30000);
    if (QTest::currentTestFailed())
        return;
    QFile vPartiel(TRepriseTelechargement::cheminPartiel(destination(), vServeur.url()));
    QVERIFY(vPartiel.open(QIODevice::ReadWrite));
    // One byte at offset 100, inside the 30000 bytes kept, is overwritten with '#', so the resumed
    // file no longer matches the digest.
    vPartiel.seek(100);
    vPartiel.write("#");
    vPartiel.close();

    TTelechargement vTransfert;
    QCOMPARE(telecharge(vTransfert, vServeur.url(), sha256(vServeur.corps)), TIssueTelechargement::Echoue);
    // The failure names the digest in its error text.
    QVERIFY2(vTransfert.erreur().contains("SHA-256"), qPrintable(vTransfert.erreur()));
    QCOMPARE(fichiers(), QStringList{});
    // The next try takes the whole file.
    QCOMPARE(telecharge(vTransfert, vServeur.url(), sha256(vServeur.corps)), TIssueTelechargement::Reussi);
    QVERIFY(vServeur.requetes.last().value("range").isEmpty());
    QCOMPARE(contenu(), vServeur.corps);
}

void TestReprise::etatIllisible_data()
{
    QTest::addColumn<QByteArray>("etat"); // @URL@: the server's address

    // Each row is a state file that must not lead to a resume. The rows are: empty, not JSON, a
    // JSON array, another file's address, a weak ETag, a validator carrying CR LF and a header
    // line, and a negative size. Then a size far beyond any file, a size given as text, a size
    // smaller than the 30000 bytes on disk, and a file padded past 64 KiB.
    QTest::newRow("vide") << QByteArray();
    QTest::newRow("pas du JSON") << QByteArray("\x01\x02garbage\xff");
    QTest::newRow("tableau JSON") << QByteArray("[1,2,3]");
    QTest::newRow("autre adresse") << QByteArray(
        R"({"adresse":"http://127.0.0.1:1/autre.bin","validateur":"\"v1\"","taille":70000})");
    QTest::newRow("ETag faible") << QByteArray(R"({"adresse":"@URL@","validateur":"W/\"v1\"","taille":70000})");
    QTest::newRow("validateur avec saut de ligne")
        << QByteArray(R"({"adresse":"@URL@","validateur":"\"v1\"\r\nX-Injecte: 1","taille":70000})");
    QTest::newRow("taille négative") << QByteArray(R"({"adresse":"@URL@","validateur":"\"v1\"","taille":-5})");
    QTest::newRow("taille démesurée") << QByteArray(R"({"adresse":"@URL@","validateur":"\"v1\"","taille":1e300})");
    QTest::newRow("taille en texte") << QByteArray(R"({"adresse":"@URL@","validateur":"\"v1\"","taille":"70000"})");
    QTest::newRow("taille plus petite que la partie")
        << QByteArray(R"({"adresse":"@URL@","validateur":"\"v1\"","taille":100})");
    QTest::newRow("trop grand") << QByteArray(64 * 1024, ' ') + R"({"adresse":"@URL@"})";
}

// A broken or foreign side file: the download starts from zero, and succeeds.
void TestReprise::etatIllisible()
{
    QFETCH(QByteArray, etat);
    TServeurPlages vServeur;
    vServeur.corps = corpsDeTest(70000);
    vServeur.etag = "\"v1\"";
    QVERIFY(vServeur.demarre());
    // 30000 correct bytes are written as the partial file, so only the state file decides whether
    // they are reused.
    QFile vPartiel(TRepriseTelechargement::cheminPartiel(destination(), vServeur.url()));
    QVERIFY(vPartiel.open(QIODevice::WriteOnly));
    vPartiel.write(vServeur.corps.left(30000));
    vPartiel.close();
    QFile vEtat(TRepriseTelechargement::cheminEtat(destination(), vServeur.url()));
    QVERIFY(vEtat.open(QIODevice::WriteOnly));
    // @URL@ is replaced by the server's encoded URL, so those rows differ from a valid state in
    // one field only.
    vEtat.write(QByteArray(etat).replace("@URL@", vServeur.url().toEncoded()));
    vEtat.close();

    TTelechargement vTransfert;
    QCOMPARE(telecharge(vTransfert, vServeur.url(), sha256(vServeur.corps)), TIssueTelechargement::Reussi);
    // A single request with no Range: the part was dropped, not resumed.
    QCOMPARE(vServeur.requetes.size(), 1);
    QVERIFY(vServeur.requetes.first().value("range").isEmpty());
    // The header line hidden in the validator never reached the server as a header of its own.
    QVERIFY(vServeur.requetes.first().value("x-injecte").isEmpty());
    QCOMPARE(contenu(), vServeur.corps);
    QCOMPARE(fichiers(), QStringList{"setup.exe"});
}

void TestReprise::validateurs_data()
{
    QTest::addColumn<QByteArray>("validateur");
    QTest::addColumn<bool>("utilisable");
    // Usable means a strong ETag that is one quoted string, even an empty one, or a date. Refused
    // are a weak ETag, nothing at all, a missing closing quote, a quote inside the value, a CR LF,
    // and a byte outside ASCII.
    QTest::newRow("ETag fort") << QByteArray("\"abc-123\"") << true;
    QTest::newRow("ETag vide") << QByteArray("\"\"") << true;
    QTest::newRow("ETag faible") << QByteArray("W/\"abc\"") << false;
    QTest::newRow("date") << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT") << true;
    QTest::newRow("rien") << QByteArray() << false;
    QTest::newRow("ETag sans fin") << QByteArray("\"abc") << false;
    QTest::newRow("ETag à trois guillemets") << QByteArray("\"a\"b\"") << false;
    QTest::newRow("retour chariot") << QByteArray("\"a\"\r\nX: y") << false;
    QTest::newRow("hors ASCII") << QByteArray("\"caf\xc3\xa9\"") << false;
}

void TestReprise::validateurs()
{
    QFETCH(QByteArray, validateur);
    QFETCH(bool, utilisable);
    QCOMPARE(TRepriseTelechargement::validateurUtilisable(validateur), utilisable);
}

void TestReprise::datesDeModification_data()
{
    QTest::addColumn<QByteArray>("modification");
    QTest::addColumn<QByteArray>("reponse");
    QTest::addColumn<bool>("forte");

    const QByteArray vReponse = "Mon, 07 Dec 2026 10:00:00 GMT";
    // Strong only when the Last-Modified, in the IMF-fixdate form, is at least one second before
    // the answer's Date. The same second or later, no Date, the RFC 850 or asctime forms, and an
    // hour of 25 are all not strong.
    QTest::newRow("un mois avant") << QByteArray("Fri, 06 Nov 2026 08:49:37 GMT") << vReponse << true;
    QTest::newRow("une seconde avant") << QByteArray("Mon, 07 Dec 2026 09:59:59 GMT") << vReponse << true;
    QTest::newRow("la même seconde") << vReponse << vReponse << false;
    QTest::newRow("après la réponse") << QByteArray("Mon, 07 Dec 2026 10:00:01 GMT") << vReponse << false;
    QTest::newRow("pas de Date") << QByteArray("Fri, 06 Nov 2026 08:49:37 GMT") << QByteArray() << false;
    QTest::newRow("forme ancienne (RFC 850)") << QByteArray("Friday, 06-Nov-26 08:49:37 GMT") << vReponse << false;
    QTest::newRow("forme asctime") << QByteArray("Fri Nov  6 08:49:37 2026") << vReponse << false;
    QTest::newRow("heure impossible") << QByteArray("Fri, 06 Nov 2026 25:49:37 GMT") << vReponse << false;
}

void TestReprise::datesDeModification()
{
    QFETCH(QByteArray, modification);
    QFETCH(QByteArray, reponse);
    QFETCH(bool, forte);
    QCOMPARE(TRepriseTelechargement::dateDeModificationForte(modification, reponse), forte);
}

namespace {

// Writes an interrupted download of pUrl into pDossier, last written pAgeJours days ago.
void laisseUneReprise(const QString &pDossier, const QUrl &pUrl, int pAgeJours, bool pAvecEtat = true)
{
    // The names come from cheminPartiel and cheminEtat for setup.exe in pDossier, the same names a
    // download of pUrl uses there.
    const QString vDestination = pDossier + QStringLiteral("/setup.exe");
    QFile vPartiel(TRepriseTelechargement::cheminPartiel(vDestination, pUrl));
    QVERIFY(vPartiel.open(QIODevice::WriteOnly));
    // 1000 bytes on disk, against a total of 5000 recorded in the state file.
    vPartiel.write(corpsDeTest(1000));
    vPartiel.close();
    if (pAvecEtat) {
        TRepriseTelechargement vEtat;
        vEtat.url = pUrl;
        vEtat.validateur = "\"v1\"";
        vEtat.tailleTotale = 5000;
        QVERIFY(vEtat.ecrit(TRepriseTelechargement::cheminEtat(vDestination, pUrl)));
    }
    // Reopened because QFileDevice::setFileTime needs an open file. It dates the partial file's
    // modification pAgeJours days back, after the state file has been written.
    QVERIFY(vPartiel.open(QIODevice::ReadWrite));
    QVERIFY(vPartiel.setFileTime(QDateTime::currentDateTime().addDays(-pAgeJours), QFileDevice::FileModificationTime));
    vPartiel.close();
}

} // namespace

void TestReprise::nettoyageAuDemarrage()
{
    const QUrl vRecente(QStringLiteral("https://distribution.example/logiciel/recent.bin"));
    const QUrl vVieille(QStringLiteral("https://distribution.example/logiciel/vieux.bin"));
    const QUrl vSansEtat(QStringLiteral("https://distribution.example/logiciel/sans-etat.bin"));
    // Ages 2 and 8 days: the test expects the 2-day download kept and the 8-day one removed. The
    // download with no state file is removed even at age 0.
    laisseUneReprise(FDossier->path(), vRecente, 2);
    laisseUneReprise(FDossier->path(), vVieille, 8);
    laisseUneReprise(FDossier->path(), vSansEtat, 0, false);
    // A side file alone, a copy left by a writer killed mid-write, and files of others.
    const QUrl vOrpheline(QStringLiteral("https://distribution.example/logiciel/orphelin.bin"));
    TRepriseTelechargement vEtat;
    vEtat.url = vOrpheline;
    vEtat.validateur = "\"v1\"";
    vEtat.tailleTotale = 5000;
    QVERIFY(vEtat.ecrit(TRepriseTelechargement::cheminEtat(destination(), vOrpheline)));
    // A leftover copy of the recent download's state file: its file name followed by .AbCdEf.
    const QString vCopie =
        QFileInfo(TRepriseTelechargement::cheminEtat(destination(), vRecente)).fileName() + ".AbCdEf";
    // Files that are not a download's leftovers, near look-alikes included, must survive.
    const QStringList vAutres = {"setup.exe", "params.dat", "setup.exe.notes", "setup.exe.0123456789abcdef.txt"};
    for (const QString &vNom : vAutres + QStringList{vCopie}) {
        QFile vFichier(FDossier->filePath(vNom));
        QVERIFY(vFichier.open(QIODevice::WriteOnly));
    }

    const QStringList vSupprimes =
        TRepriseTelechargement::nettoieAuDemarrage(FDossier->path(), "setup.exe", QDateTime::currentDateTime());
    // Five removals: the old download's two files, the part with no state, the lone state file and
    // the copy.
    QCOMPARE(vSupprimes.size(), 5);
    QStringList vAttendus = vAutres;
    vAttendus << QFileInfo(TRepriseTelechargement::cheminPartiel(destination(), vRecente)).fileName()
              << QFileInfo(TRepriseTelechargement::cheminEtat(destination(), vRecente)).fileName();
    vAttendus.sort();
    QCOMPARE(fichiers(), vAttendus);
}

void TestReprise::nettoyageHorsCatalogue()
{
    const QUrl vOfferte(QStringLiteral("https://distribution.example/logiciel/offert.bin"));
    const QUrl vRetiree(QStringLiteral("https://distribution.example/logiciel/retire.bin"));
    const QUrl vDuHub(QStringLiteral("https://distribution.example/hub/setup.bin"));
    laisseUneReprise(FDossier->path(), vOfferte, 1);
    laisseUneReprise(FDossier->path(), vRetiree, 1);
    laisseUneReprise(FDossier->path(), vDuHub, 1);

    // The catalogue list holds the offered installer, an empty entry and the hub's own installer,
    // so only the retired download's two files go.
    const QStringList vSupprimes = TRepriseTelechargement::nettoieHorsCatalogue(
        FDossier->path(), "setup.exe", {vOfferte.toString(), QString(), vDuHub.toString()});
    QCOMPARE(vSupprimes.size(), 2);
    QVERIFY(!QFileInfo::exists(TRepriseTelechargement::cheminPartiel(destination(), vRetiree)));
    QVERIFY(!QFileInfo::exists(TRepriseTelechargement::cheminEtat(destination(), vRetiree)));
    for (const QUrl &vGardee : {vOfferte, vDuHub}) {
        QVERIFY(QFileInfo::exists(TRepriseTelechargement::cheminPartiel(destination(), vGardee)));
        QVERIFY(QFileInfo::exists(TRepriseTelechargement::cheminEtat(destination(), vGardee)));
    }
    // A catalogue without a single installer is one that did not load: nothing is removed.
    QCOMPARE(TRepriseTelechargement::nettoieHorsCatalogue(FDossier->path(), "setup.exe", {}), QStringList{});
    // Still the four files of the two downloads that were kept.
    QCOMPARE(fichiers().size(), 4);
}

void TestReprise::nomsDesCibles()
{
    // Each installer has its name: the names whose interrupted downloads lie in the folder, each once.
    const auto vLaisse = [this](const QString &pNom, const QUrl &pUrl, bool pPartiel, bool pEtat) {
        const QString vDestination = FDossier->filePath(pNom);
        // Creates the partial file and the state file of one target name, each only when asked
        // for.
        for (const auto &[vVoulu, vChemin] :
             {std::pair{pPartiel, TRepriseTelechargement::cheminPartiel(vDestination, pUrl)},
              std::pair{pEtat, TRepriseTelechargement::cheminEtat(vDestination, pUrl)}}) {
            QFile vFichier(vChemin);
            if (vVoulu)
                QVERIFY(vFichier.open(QIODevice::WriteOnly));
        }
    };
    const QUrl vUrl(QStringLiteral("https://distribution.example/logiciel/a.deb"));
    // A target with a partial file only, a state file only, or both counts once. Names with spaces
    // and several dots come back whole.
    vLaisse("zelvo-zcheck_1.0_all.deb", vUrl, true, true);
    vLaisse("ZSELECTOR_setup.sh", vUrl, true, false);
    vLaisse("Zelvo Quote.reprise.rpm", vUrl, false, true);
    vLaisse("ZPSYCHRO.AppImage", QUrl(QStringLiteral("https://distribution.example/b")), true, true);
    // A side file's leftover copy names its download too; anything else does not.
    QFile vCopie(TRepriseTelechargement::cheminEtat(FDossier->filePath("copie.bin"), vUrl) + ".AbCdEf");
    QVERIFY(vCopie.open(QIODevice::WriteOnly));
    // Look-alikes that must not count: plain names, a partial name with a 'g' among hex-looking
    // digits, one with those digits in upper case, and one with nothing before the first dot.
    for (const char *vAutre : {"params.dat", "setup.exe", "a.partiel", "x.0123456789abcdeg.partiel",
                               "x.0123456789ABCDEF.partiel", ".0123456789abcdef.partiel", "setup.exe.notes"}) {
        QFile vFichier(FDossier->filePath(QString::fromLatin1(vAutre)));
        QVERIFY(vFichier.open(QIODevice::WriteOnly));
    }
    QStringList vNoms = TRepriseTelechargement::nomsDesCibles(FDossier->path());
    vNoms.sort();
    QCOMPARE(vNoms, (QStringList{"ZPSYCHRO.AppImage", "ZSELECTOR_setup.sh", "Zelvo Quote.reprise.rpm", "copie.bin",
                                 "zelvo-zcheck_1.0_all.deb"}));
    // A folder that does not exist gives an empty list.
    QCOMPARE(TRepriseTelechargement::nomsDesCibles(FDossier->filePath("absent")), QStringList{});
}

void TestReprise::lienJamaisSuivi_data()
{
    QTest::addColumn<QString>("nom"); // where the link is put: "partiel", "reprise" or "final"
    QTest::addColumn<bool>("cibleExiste");

    // Three places, each tried twice: with a dangling link, and with a link to an existing file
    // outside whose content must not change.
    for (const char *vNom : {"partiel", "reprise", "final"}) {
        QTest::addRow("%s, lien sans cible", vNom) << QString::fromLatin1(vNom) << false;
        QTest::addRow("%s, lien vers un fichier extérieur", vNom) << QString::fromLatin1(vNom) << true;
    }
}

// A symbolic link put at one of the download's names, leading out of the download folder: the
// download writes nothing outside, and the installer it leaves is a file of its own.
void TestReprise::lienJamaisSuivi()
{
    QFETCH(QString, nom);
    QFETCH(bool, cibleExiste);

    TServeurPlages vServeur;
    vServeur.corps = corpsDeTest(70000);
    vServeur.etag = "\"v1\""; // the side file is written
    QVERIFY(vServeur.demarre());
    QTemporaryDir vDehors;
    QVERIFY(vDehors.isValid());
    const QString vCible = vDehors.filePath(QStringLiteral("cible"));
    const QByteArray vAvant = "not the installer\n";
    if (cibleExiste) {
        QFile vFichier(vCible);
        QVERIFY(vFichier.open(QIODevice::WriteOnly));
        vFichier.write(vAvant);
    }
    // The link takes the name of the partial file, the state file or the final installer itself.
    const QString vLien =
        nom == QLatin1String("partiel")   ? TRepriseTelechargement::cheminPartiel(destination(), vServeur.url())
        : nom == QLatin1String("reprise") ? TRepriseTelechargement::cheminEtat(destination(), vServeur.url())
                                          : destination();
    // QFile::link makes a symbolic link at vLien pointing at vCible, whose target may not exist.
    QVERIFY(QFile::link(vCible, vLien));

    TTelechargement vTransfert;
    QCOMPARE(telecharge(vTransfert, vServeur.url(), sha256(vServeur.corps)), TIssueTelechargement::Reussi);
    // A single whole request: a linked partial or state file is not resumed from.
    QCOMPARE(vServeur.requetes.size(), 1);
    const QFileInfo vFinal(destination());
    // The final installer must be a regular file, not the link.
    QVERIFY(!vFinal.isSymLink());
    QVERIFY(vFinal.isFile());
    QCOMPARE(contenu(), vServeur.corps);
    QCOMPARE(fichiers(), QStringList{"setup.exe"});
    // Hidden entries are listed too, so a dotfile written outside would be seen.
    const QStringList vDehorsApres =
        QDir(vDehors.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (!cibleExiste) {
        QCOMPARE(vDehorsApres, QStringList{});
        return;
    }
    QCOMPARE(vDehorsApres, QStringList{"cible"});
    QFile vFichier(vCible);
    QVERIFY(vFichier.open(QIODevice::ReadOnly));
    // The outside file still holds its original bytes.
    QCOMPARE(vFichier.readAll(), vAvant);
}

QTEST_GUILESS_MAIN(TestReprise)
#include "tst_reprise.moc"
