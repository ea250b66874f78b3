/*
 * Drives requetehttp::envoie against a local raw TCP server whose replies are scripted byte for
 * byte. It checks the status, body or exact error message for well-formed, malformed, oversized,
 * endless and slow answers, for cancellation, for the refusal on the main thread and for header
 * fields holding line breaks. Each test fills a TServeurBrut script before demarre, builds its
 * request with requete() and usually runs envoie through surUnTravailleur. Afterwards it reads the
 * server's connection count and recorded request headers to see what actually went over the wire.
 */
#include "RequeteHttp.h"
#include "TravailleurTest.h"

#include "TachesDeFond.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

// A server on 127.0.0.1 that answers every request with scripted bytes, as they are: pieces,
// each after a delay, then possibly the same bytes again and again (a trickle, an endless answer).
class TServeurBrut : public QObject
{
public:
    // One write of the scripted answer. delaiMs counts from the previous piece's write, or for the
    // first piece from the moment the request's header block is complete.
    struct TMorceau {
        QByteArray octets;
        int delaiMs = 0;
    };

    QList<TMorceau> script;
    QByteArray repetition; // sent after the script, every intervalle, as long as the client stays
    int intervalleRepetitionMs = 0;
    // Incremented once per accepted socket. Tests read it to prove that a refused call opened no
    // connection.
    int connexions = 0;
    // Includes the blank line that ends the block, and stays empty until a complete header block
    // has arrived.
    QByteArray requete; // the last request's header block

    // The newConnection handler is connected before listen so no early client is missed. Port 0
    // lets the system choose a free port. Returns false when listening fails, and each socket
    // deletes itself once disconnected.
    bool demarre()
    {
        connect(&FServeur, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several pending clients, so the loop drains
            // them all.
            while (QTcpSocket *vSocket = FServeur.nextPendingConnection()) {
                ++connexions;
                connect(vSocket, &QTcpSocket::disconnected, vSocket, &QObject::deleteLater);
                connect(vSocket, &QTcpSocket::readyRead, this, [this, vSocket] { lit(vSocket); });
            }
        });
        return FServeur.listen(QHostAddress::LocalHost, 0);
    }

    // serverPort is meaningful only after demarre has succeeded.
    QUrl origine() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(FServeur.serverPort())); }

private:
    // readyRead may deliver the request in pieces, so the bytes build up in the socket's "tampon"
    // property until the blank line arrives. The "repond" flag then makes later reads on that
    // socket, such as a body or a second request, leave the running script alone. Each connection
    // is answered once.
    void lit(QTcpSocket *pSocket)
    {
        const QByteArray vTampon = pSocket->property("tampon").toByteArray() + pSocket->readAll();
        pSocket->setProperty("tampon", vTampon);
        if (pSocket->property("repond").toBool() || !vTampon.contains("\r\n\r\n"))
            return;
        pSocket->setProperty("repond", true);
        // The +4 keeps the closing "\r\n\r\n" in the recorded block.
        requete = vTampon.left(vTampon.indexOf("\r\n\r\n") + 4);
        envoie(pSocket, 0);
    }

    // QPointer turns null once deleteLater has destroyed a disconnected socket, so pending timers
    // can notice and stop. Each piece is written from its own single-shot timer, which then calls
    // back with the next index.
    void envoie(QPointer<QTcpSocket> pSocket, qsizetype pIndex)
    {
        if (!pSocket || pSocket->state() != QAbstractSocket::ConnectedState)
            return;
        if (pIndex < script.size()) {
            const TMorceau vMorceau = script.at(pIndex);
            // The piece is copied into the lambda, so the script list may change or go away before
            // the timer fires.
            QTimer::singleShot(vMorceau.delaiMs, this, [this, pSocket, pIndex, vMorceau] {
                if (!pSocket || pSocket->state() != QAbstractSocket::ConnectedState)
                    return;
                pSocket->write(vMorceau.octets);
                pSocket->flush();
                envoie(pSocket, pIndex + 1);
            });
            return;
        }
        // With nothing to repeat, closing the connection marks the end of the answer, which
        // answers without a length rely on.
        if (repetition.isEmpty()) {
            pSocket->disconnectFromHost();
            return;
        }
        QTimer::singleShot(intervalleRepetitionMs, this, [this, pSocket] {
            if (!pSocket || pSocket->state() != QAbstractSocket::ConnectedState)
                return;
            // Never more than a little ahead of a client that stopped reading.
            if (pSocket->bytesToWrite() < 1024 * 1024)
                pSocket->write(repetition);
            // Calling back with script.size() goes straight to the repetition branch again. The
            // loop ends only when the socket leaves the connected state.
            envoie(pSocket, script.size());
        });
    }

    QTcpServer FServeur;
};

// The 1024-byte tailleMax is the cap that the oversized rows cross. The 10 s stall time-out and 20
// s overall deadline sit far above the scripted delays, so only the delais rows, which lower them,
// can reach them.
requetehttp::TRequete requete(const QUrl &pOrigine)
{
    requetehttp::TRequete vRequete;
    vRequete.origine = pOrigine;
    vRequete.chemin = "/essai/";
    vRequete.tailleMax = 1024;
    vRequete.delaiMs = 10000;
    vRequete.delaiTotalMs = 20000;
    return vRequete;
}

// pSupplement must end each of its headers with "\r\n", and the added "\r\n" closes the block. For
// example, entetes200("Content-Length: 5\r\n") gives "HTTP/1.1 200 OK\r\nContent-Length:
// 5\r\n\r\n".
QByteArray entetes200(const QByteArray &pSupplement)
{
    return "HTTP/1.1 200 OK\r\n" + pSupplement + "\r\n";
}

} // namespace

class TestRequeteHttp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reponses_data();
    void reponses();
    void reponseSansFin_data();
    void reponseSansFin();
    void delais_data();
    void delais();
    void annulationDuTravail();
    void refuseSurLeFilDesFenetres();
    void entetesAvecSautDeLigne_data();
    void entetesAvecSautDeLigne();
};

// An empty erreur means success is expected. A row expecting an error gives 0 and an empty body,
// because reponses compares those only when the result is ok.
void TestRequeteHttp::reponses_data()
{
    QTest::addColumn<QList<QByteArray>>("morceaux");
    QTest::addColumn<int>("statut");
    QTest::addColumn<QByteArray>("corps");
    QTest::addColumn<QString>("erreur");

    using L = QList<QByteArray>;
    const QByteArray vChunked = "Transfer-Encoding: chunked\r\n";
    // Extra bytes past Content-Length are dropped: "bonjour" with a length of 5 gives "bonjo".
    QTest::newRow("Content-Length") << L{entetes200("Content-Length: 5\r\n") + "bonjour"} << 200 << QByteArray("bonjo")
                                    << "";
    QTest::newRow("until the connection closes")
        << L{entetes200("") + "jusqu'au bout"} << 200 << QByteArray("jusqu'au bout") << "";
    QTest::newRow("error status with a body")
        << L{"HTTP/1.1 500 Oops\r\nContent-Length: 2\r\n\r\n{}"} << 500 << QByteArray("{}") << "";
    QTest::newRow("status line without a reason") << L{"HTTP/1.1 204\r\n\r\n"} << 204 << QByteArray() << "";
    // The extension ";ext=1" after the size is ignored, and hex A is 10, the length of
    // "0123456789".
    QTest::newRow("chunks") << L{entetes200(vChunked) + "3\r\nabc\r\n", "A;ext=1\r\n0123456789\r\n0\r\n\r\n"} << 200
                            << QByteArray("abc0123456789") << "";
    // The CR and LF of the lines and the data are split across writes sent 20 ms apart, so parsing
    // has to resume in the middle of any token.
    QTest::newRow("chunks split anywhere")
        << L{entetes200(vChunked) + "3\r", "\nab", "c\r", "\n0\r\n\r\n"} << 200 << QByteArray("abc") << "";

    // Chunk sizes are untrusted: compared with what is left, never added first.
    QTest::newRow("huge chunk after a first one")
        << L{entetes200(vChunked) + "3\r\nabc\r\n7fffffffffffffff\r\n" + QByteArray(2000, 'x')} << 0 << QByteArray()
        << "answer larger than allowed";
    // Sixteen hex digits still parse, so the largest value is rejected as too large rather than as
    // malformed.
    QTest::newRow("largest 64-bit chunk")
        << L{entetes200(vChunked) + "ffffffffffffffff\r\n"} << 0 << QByteArray() << "answer larger than allowed";
    // Seventeen digits are malformed even when their value is 1.
    QTest::newRow("seventeen digits") << L{entetes200(vChunked) + "00000000000000001\r\na\r\n0\r\n\r\n"} << 0
                                      << QByteArray() << "malformed chunk";
    QTest::newRow("negative chunk") << L{entetes200(vChunked) + "-1\r\n"} << 0 << QByteArray() << "malformed chunk";
    QTest::newRow("prefixed chunk") << L{entetes200(vChunked) + "0x3\r\nabc\r\n0\r\n\r\n"} << 0 << QByteArray()
                                    << "malformed chunk";
    QTest::newRow("empty size line") << L{entetes200(vChunked) + "\r\n"} << 0 << QByteArray() << "malformed chunk";
    QTest::newRow("chunk longer than said")
        << L{entetes200(vChunked) + "3\r\nabcd\r\n0\r\n\r\n"} << 0 << QByteArray() << "malformed chunk";
    // 0x300 is 768, so the second size line would bring the total to 1536, above 1024. It is
    // refused as soon as that size line is read, before its data.
    QTest::newRow("chunks over the cap") << L{entetes200(vChunked) + "300\r\n" + QByteArray(0x300, 'a') + "\r\n300\r\n"}
                                         << 0 << QByteArray() << "answer larger than allowed";
    QTest::newRow("chunks with trailers")
        << L{entetes200(vChunked) + "3\r\nabc\r\n0\r\nX-Somme: 1\r\n\r\n"} << 200 << QByteArray("abc") << "";
    QTest::newRow("closed before the trailer section")
        << L{entetes200(vChunked) + "3\r\nabc\r\n0\r\n"} << 0 << QByteArray()
        << "connection closed before the end of the answer";
    // Any coding listed alongside chunked is refused, and its name is quoted in the message.
    QTest::newRow("coding besides chunks") << L{entetes200("Transfer-Encoding: gzip, chunked\r\n") + "0\r\n\r\n"} << 0
                                           << QByteArray() << "unexpected transfer coding \"gzip\"";
    QTest::newRow("status 999") << L{"HTTP/1.1 999 Neuf\r\nContent-Length: 0\r\n\r\n"} << 0 << QByteArray()
                                << "unknown HTTP status 999";
    // 5000 digits with no line end must be cut off as malformed instead of being buffered without
    // bound.
    QTest::newRow("endless size line") << L{entetes200(vChunked) + QByteArray(5000, '1')} << 0 << QByteArray()
                                       << "malformed chunk";

    QTest::newRow("Content-Length over the cap")
        << L{entetes200("Content-Length: 1025\r\n")} << 0 << QByteArray() << "answer larger than allowed";
    QTest::newRow("Content-Length with a sign")
        << L{entetes200("Content-Length: +5\r\n") + "bonjour"} << 0 << QByteArray() << "invalid Content-Length";
    QTest::newRow("Content-Length not a number")
        << L{entetes200("Content-Length: abc\r\n") + "bonjour"} << 0 << QByteArray() << "invalid Content-Length";
    // Two Content-Length headers with different values count as invalid.
    QTest::newRow("two different Content-Length") << L{entetes200("Content-Length: 2\r\nContent-Length: 3\r\n") + "abc"}
                                                  << 0 << QByteArray() << "invalid Content-Length";
    QTest::newRow("no length, over the cap")
        << L{entetes200("") + QByteArray(1100, 'a')} << 0 << QByteArray() << "answer larger than allowed";

    // Interim answers come before the final one and are skipped.
    QTest::newRow("100 Continue") << L{"HTTP/1.1 100 Continue\r\n\r\n" + entetes200("Content-Length: 2\r\n") + "ok"}
                                  << 200 << QByteArray("ok") << "";
    QTest::newRow("100 Continue alone first")
        << L{"HTTP/1.1 100 Continue\r\n\r\n", entetes200("Content-Length: 2\r\n") + "ok"} << 200 << QByteArray("ok")
        << "";
    QTest::newRow("102 and 103 with headers")
        << L{"HTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" +
             entetes200("Content-Length: 2\r\n") + "ok"}
        << 200 << QByteArray("ok") << "";
    // Unlike the other 1xx answers, 101 ends the call with an error instead of being skipped.
    QTest::newRow("101 never asked") << L{"HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n"} << 0 << QByteArray()
                                     << "the server switched protocols";
    // Thirty interim answers in a row exceed the number envoie skips.
    QTest::newRow("endless interim answers") << L{QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(30)} << 0
                                             << QByteArray() << "too many interim answers";

    QTest::newRow("not HTTP") << L{"SSH-2.0-OpenSSH\r\n\r\n"} << 0 << QByteArray() << "not an HTTP answer";
    // The status code must have exactly three digits.
    QTest::newRow("status of two digits") << L{"HTTP/1.1 20 OK\r\n\r\n"} << 0 << QByteArray() << "not an HTTP answer";
    QTest::newRow("closed in the body") << L{entetes200("Content-Length: 10\r\n") + "abc"} << 0 << QByteArray()
                                        << "connection closed before the end of the answer";
    QTest::newRow("closed in the headers")
        << L{"HTTP/1.1 200 OK\r\nContent-Le"} << 0 << QByteArray() << "connection closed before the end of the answer";
}

// Each piece goes out 20 ms after the previous one, so the pieces reach the client apart in time.
// envoie runs through surUnTravailleur because a direct call on the main thread is refused.
void TestRequeteHttp::reponses()
{
    QFETCH(QList<QByteArray>, morceaux);
    QFETCH(int, statut);
    QFETCH(QByteArray, corps);
    QFETCH(QString, erreur);
    TServeurBrut vServeur;
    for (const QByteArray &vMorceau : std::as_const(morceaux))
        vServeur.script.append({vMorceau, 20});
    QVERIFY(vServeur.demarre());
    const requetehttp::TRequete vRequete = requete(vServeur.origine());
    const TResultat<requetehttp::TReponse> vReponse = surUnTravailleur([&] { return requetehttp::envoie(vRequete); });
    QCOMPARE(vReponse.message(), erreur);
    // The status and body exist only on success, hence the 0 and empty fallbacks that match the
    // error rows.
    QCOMPARE(vReponse.ok() ? vReponse->statut : 0, statut);
    QCOMPARE(vReponse.ok() ? vReponse->corps : QByteArray(), corps);
}

// Each row sends a start and then repeats its bytes for as long as the client stays connected. The
// call must end with its own error instead of waiting for an end that never comes.
void TestRequeteHttp::reponseSansFin_data()
{
    QTest::addColumn<QByteArray>("debut");
    QTest::addColumn<QByteArray>("repetition");
    QTest::addColumn<QString>("erreur");
    const QByteArray vChunked = entetes200("Transfer-Encoding: chunked\r\n");
    // Before, the wrapped sum let this answer run on, memory growing until the hub aborted.
    QTest::newRow("huge chunk, then endless data") << vChunked + "3\r\nabc\r\n7fffffffffffffff\r\n"
                                                   << QByteArray(64 * 1024, 'x') << "answer larger than allowed";
    // Each repetition holds 64 chunks of 0x40 = 64 bytes, so the 1024-byte cap is crossed on the
    // seventeenth chunk.
    QTest::newRow("endless chunks") << vChunked << QByteArray("40\r\n" + QByteArray(64, 'y') + "\r\n").repeated(64)
                                    << "answer larger than allowed";
    // The header block never ends, so the limit on header count is what stops the call.
    QTest::newRow("endless headers") << QByteArray("HTTP/1.1 200 OK\r\n")
                                     << QByteArray("X-Encore: oui\r\n").repeated(100) << "too many answer headers";
    QTest::newRow("endless body without length")
        << entetes200("") << QByteArray(64 * 1024, 'z') << "answer larger than allowed";
}

// Repeating every millisecond floods the client. The server pauses only while 1 MiB is still
// unsent.
void TestRequeteHttp::reponseSansFin()
{
    QFETCH(QByteArray, debut);
    QFETCH(QByteArray, repetition);
    QFETCH(QString, erreur);
    TServeurBrut vServeur;
    vServeur.script = {{debut, 0}};
    vServeur.repetition = repetition;
    vServeur.intervalleRepetitionMs = 1;
    QVERIFY(vServeur.demarre());
    const requetehttp::TRequete vRequete = requete(vServeur.origine());
    const TResultat<requetehttp::TReponse> vReponse = surUnTravailleur([&] { return requetehttp::envoie(vRequete); });
    QVERIFY(!vReponse.ok());
    QCOMPARE(vReponse.message(), erreur);
    // A transport or protocol error carries no HTTP status.
    QCOMPARE(vReponse.erreur().statut, 0);
}

// delaiMs bounds the silence between bytes and delaiTotalMs bounds the whole answer. The message
// names the latter in seconds, so 700 gives "0.7 s".
void TestRequeteHttp::delais_data()
{
    QTest::addColumn<QByteArray>("debut");
    QTest::addColumn<QByteArray>("repetition");
    QTest::addColumn<int>("delaiMs");
    QTest::addColumn<int>("delaiTotalMs");
    QTest::addColumn<QString>("erreur");
    // A byte now and then keeps the stall time-out from firing: the overall deadline ends it.
    QTest::newRow("trickled body") << entetes200("Content-Length: 1000\r\n") << QByteArray("x") << 2000 << 700
                                   << "answer not complete after 0.7 s";
    QTest::newRow("trickled headers") << QByteArray("HTTP/1.1 200 OK\r\n") << QByteArray("X") << 2000 << 700
                                      << "answer not complete after 0.7 s";
    // With no bytes at all, the 300 ms stall time-out fires long before the 20 s deadline, and it
    // gives its own message.
    QTest::newRow("silent server") << QByteArray() << QByteArray() << 300 << 20000
                                   << "the server did not answer in time";
}

void TestRequeteHttp::delais()
{
    QFETCH(QByteArray, debut);
    QFETCH(QByteArray, repetition);
    QFETCH(int, delaiMs);
    QFETCH(int, delaiTotalMs);
    QFETCH(QString, erreur);
    TServeurBrut vServeur;
    // Trickled rows repeat one byte every 100 ms, well under the 2000 ms stall limit, so only the
    // 700 ms deadline can end them.
    if (!debut.isEmpty()) {
        vServeur.script = {{debut, 0}};
        vServeur.repetition = repetition;
        vServeur.intervalleRepetitionMs = 100;
    } else {
        // Says nothing and keeps the connection open.
        vServeur.script = {{QByteArray(), 60000}};
    }
    QVERIFY(vServeur.demarre());
    requetehttp::TRequete vRequete = requete(vServeur.origine());
    vRequete.delaiMs = delaiMs;
    vRequete.delaiTotalMs = delaiTotalMs;
    const TResultat<requetehttp::TReponse> vReponse = surUnTravailleur([&] { return requetehttp::envoie(vRequete); });
    QVERIFY(!vReponse.ok());
    QCOMPARE(vReponse.message(), erreur);
    QCOMPARE(vReponse.erreur().statut, 0);
}

void TestRequeteHttp::annulationDuTravail()
{
    // A call on a silent server ends soon after the work it runs in is cancelled.
    TServeurBrut vServeur;
    vServeur.script = {{QByteArray(), 60000}};
    QVERIFY(vServeur.demarre());
    const requetehttp::TRequete vRequete = requete(vServeur.origine());
    // Shared between the test and the background lambda. fini is atomic because it is written on
    // the background thread and polled here. erreur is read only after fini is seen true.
    struct TEtat {
        std::atomic_bool fini = false;
        QString erreur;
    };
    const auto vEtat = std::make_shared<TEtat>();
    // lanceEnFond returns a TArret whose demande() asks the work to stop. The completion callback
    // ignores the result.
    const TArret vArret = lanceEnFond(
        this,
        [vRequete, vEtat] {
            vEtat->erreur = requetehttp::envoie(vRequete).message();
            vEtat->fini = true;
            return 0;
        },
        [](int) {});
    // Waiting for the server to accept makes the cancellation land while envoie waits for a reply,
    // not before it connects.
    QTRY_COMPARE(vServeur.connexions, 1);
    QVERIFY(!vEtat->fini);
    vArret.demande();
    // The 5 s bound is below both the 10 s stall time-out and the server's 60 s delay, so the end
    // can only come from cancellation.
    QTRY_VERIFY_WITH_TIMEOUT(vEtat->fini, 5000);
    QCOMPARE(vEtat->erreur, QStringLiteral("cancelled"));
}

void TestRequeteHttp::refuseSurLeFilDesFenetres()
{
    TServeurBrut vServeur;
    vServeur.script = {{entetes200("Content-Length: 2\r\n") + "ok", 0}};
    QVERIFY(vServeur.demarre());
    // Called directly on the thread running the test, the main thread, instead of through
    // surUnTravailleur.
    const TResultat<requetehttp::TReponse> vReponse = requetehttp::envoie(requete(vServeur.origine()));
    QVERIFY(!vReponse.ok());
    QCOMPARE(vReponse.message(), QStringLiteral("refused on the window's thread"));
    // The same request from a worker: its connection is the server's first, as it would have come
    // after one opened by the refused call.
    const TResultat<requetehttp::TReponse> vTemoin =
        surUnTravailleur([vRequete = requete(vServeur.origine())] { return requetehttp::envoie(vRequete); });
    QVERIFY2(vTemoin.ok(), qPrintable(vTemoin.message()));
    QCOMPARE(vTemoin->corps, QByteArray("ok"));
    QCOMPARE(vServeur.connexions, 1);
}

// Every row puts a CR, LF or NUL into the name or the value. The colon row also carries a CR LF in
// its name, and all rows expect the same line-break message.
void TestRequeteHttp::entetesAvecSautDeLigne_data()
{
    QTest::addColumn<QByteArray>("nom");
    QTest::addColumn<QByteArray>("valeur");
    QTest::newRow("LF in a value") << QByteArray("Pragma") << QByteArray("dssession=1\nX-Injecte: oui");
    QTest::newRow("CR in a value") << QByteArray("Pragma") << QByteArray("dssession=1\rX-Injecte: oui");
    QTest::newRow("CR LF in a value") << QByteArray("Pragma") << QByteArray("dssession=1\r\nX-Injecte: oui");
    // The explicit length 13 keeps the NUL and the 'b' after it. Building from the C string alone
    // would stop at the NUL.
    QTest::newRow("NUL in a value") << QByteArray("Pragma") << QByteArray("dssession=1\0b", 13);
    QTest::newRow("line break in a name") << QByteArray("X-A\r\nX-Injecte") << QByteArray("oui");
    QTest::newRow("colon in a name") << QByteArray("X-Injecte: oui\r\nX-A") << QByteArray("oui");
}

void TestRequeteHttp::entetesAvecSautDeLigne()
{
    // The call is refused: nothing goes out rather than a request with a forged header.
    QFETCH(QByteArray, nom);
    QFETCH(QByteArray, valeur);
    TServeurBrut vServeur;
    vServeur.script = {{entetes200("Content-Length: 2\r\n") + "ok", 0}};
    QVERIFY(vServeur.demarre());
    requetehttp::TRequete vRequete = requete(vServeur.origine());
    vRequete.entetes = {{"Accept", "application/JSON"}, {nom, valeur}};
    const TResultat<requetehttp::TReponse> vReponse = surUnTravailleur([&] { return requetehttp::envoie(vRequete); });
    QCOMPARE(vReponse.message(), QStringLiteral("a request header holds a line break"));
    // No connection means the header check runs before connecting.
    QCOMPARE(vServeur.connexions, 0);

    // The same request without it goes through.
    vRequete.entetes = {{"Accept", "application/JSON"}};
    const TResultat<requetehttp::TReponse> vSure = surUnTravailleur([&] { return requetehttp::envoie(vRequete); });
    QVERIFY2(vSure.ok(), qPrintable(vSure.message()));
    QCOMPARE(vSure->corps, QByteArray("ok"));
    // The recorded header block of the second request proves that nothing from the refused header
    // reached the server.
    QVERIFY(!vServeur.requete.contains("X-Injecte"));
}

QTEST_GUILESS_MAIN(TestRequeteHttp)
#include "tst_requetehttp.moc"
