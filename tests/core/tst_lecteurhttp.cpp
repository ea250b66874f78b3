/*
 * Feeds HTTP answers to the reader in one piece, then cut in two at each position, then one byte
 * at a time, and expects the same status, body and error message however the bytes arrive. The
 * table covers how the body's end is found: Content-Length, chunks, or the close of the
 * connection. It also covers malformed heads and chunks, the limits on header lines, headers and
 * body, and interim and bodiless statuses. Other tests read only the head, leaving the first body
 * bytes to be taken raw, and drive the chunk decoder directly with pieces of every size.
 */
#include "LecteurHttp.h"

#include <QTest>

namespace {

// What one reading left. The error is empty on success. Status, body and headers are filled only
// when there is no error, so a failing row expects status 0 and an empty body.
struct TLu {
    QString erreur;
    int statut = 0;
    QByteArray corps;
    TChampsHttp champs;
};

// One answer read from the given pieces, then the end of the connection.
TLu lit(const QList<QByteArrayView> &pMorceaux, qint64 pTailleMax)
{
    // Only the body limit is set here; the line, header count and header block limits keep the
    // reader's defaults.
    TLecteurHttp::TLimites vLimites;
    vLimites.corpsMax = pTailleMax;
    TLecteurHttp vLecteur(vLimites);
    for (const QByteArrayView vMorceau : pMorceaux)
        vLecteur.ajoute(vMorceau);
    // fin() stands for the end of the connection. It ends a body that has no length, and it turns
    // an answer cut short into an error.
    vLecteur.fin();
    TLu vLu;
    vLu.erreur = vLecteur.erreur();
    if (!vLecteur.enErreur()) {
        vLu.statut = vLecteur.tete().statut;
        vLu.corps = vLecteur.corps();
        vLu.champs = vLecteur.tete().champs;
    }
    return vLu;
}

// Status line, then the given header lines, each already ending in CRLF, then the empty line that
// closes the head.
QByteArray tete200(const QByteArray &pChamps)
{
    return "HTTP/1.1 200 OK\r\n" + pChamps + "\r\n";
}

} // namespace

class TestLecteurHttp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reponses_data();
    void reponses();
    void teteSeule_data();
    void teteSeule();
    void morceauxEnPlace();
};

void TestLecteurHttp::reponses_data()
{
    QTest::addColumn<QByteArray>("reponse");
    QTest::addColumn<qint64>("tailleMax");
    QTest::addColumn<int>("statut");
    QTest::addColumn<QByteArray>("corps");
    QTest::addColumn<QString>("erreur");

    // Every row in the table allows at most 1024 bytes of body.
    const qint64 vMax = 1024;
    const QByteArray vChunked = "Transfer-Encoding: chunked\r\n";
    // Content-Length 5 keeps only the first five bytes of the seven sent; the last two are not
    // part of the body.
    QTest::newRow("Content-Length") << tete200("Content-Length: 5\r\n") + "bonjour" << vMax << 200
                                    << QByteArray("bonjo") << "";
    // Repeated sizes, whether in one comma list or on several lines, are accepted only when all of
    // them are equal.
    QTest::newRow("Content-Length list of one size")
        << tete200("Content-Length: 3, 3\r\nContent-Length: 3\r\n") + "abc" << vMax << 200 << QByteArray("abc") << "";
    QTest::newRow("two different Content-Length") << tete200("Content-Length: 2\r\nContent-Length: 3\r\n") + "abc"
                                                  << vMax << 0 << QByteArray() << "invalid Content-Length";
    QTest::newRow("Content-Length list of two sizes")
        << tete200("Content-Length: 2, 3\r\n") + "abc" << vMax << 0 << QByteArray() << "invalid Content-Length";
    // Only plain decimal digits make a valid size, so a sign or a 0x prefix is refused.
    QTest::newRow("Content-Length with a sign")
        << tete200("Content-Length: +3\r\n") + "abc" << vMax << 0 << QByteArray() << "invalid Content-Length";
    QTest::newRow("Content-Length in hexadecimal")
        << tete200("Content-Length: 0x3\r\n") + "abc" << vMax << 0 << QByteArray() << "invalid Content-Length";
    QTest::newRow("body shorter than Content-Length")
        << tete200("Content-Length: 10\r\n") + "abc" << vMax << 0 << QByteArray()
        << "connection closed before the end of the answer";
    // With neither a length nor chunks, the body runs until fin().
    QTest::newRow("body up to the end of the connection")
        << tete200("") + "jusqu'au bout" << vMax << 200 << QByteArray("jusqu'au bout") << "";
    QTest::newRow("lines ended by LF alone")
        << QByteArray("HTTP/1.1 200 OK\nContent-Length: 2\n\nok") << vMax << 200 << QByteArray("ok") << "";
    // A line starting with spaces continues the header above it and is not a header of its own.
    QTest::newRow("folded header line") << tete200("X-Long: a\r\n  b\r\nContent-Length: 2\r\n") + "ok" << vMax << 200
                                        << QByteArray("ok") << "";
    QTest::newRow("header line without a colon")
        << tete200("Content-Length 2\r\n") + "ok" << vMax << 0 << QByteArray() << "malformed answer header line";
    // The name must be followed directly by the colon.
    QTest::newRow("space before the colon")
        << tete200("Content-Length : 2\r\n") + "ok" << vMax << 0 << QByteArray() << "malformed answer header line";
    // The connection ends in the middle of the head.
    QTest::newRow("closed in the headers") << QByteArray("HTTP/1.1 200 OK\r\nContent-Le") << vMax << 0 << QByteArray()
                                           << "connection closed before the end of the answer";

    // Chunk sizes are hexadecimal: 3 and then A (ten) give 13 bytes. Text after a semicolon is
    // ignored. Trailer lines after the 0 chunk end at an empty line.
    QTest::newRow("chunks with extensions and trailers")
        << tete200(vChunked) + "3;nom=valeur\r\nabc\r\nA ; x\r\n0123456789\r\n0\r\nX-Somme: 1\r\nX-Autre: 2\r\n\r\n"
        << vMax << 200 << QByteArray("abc0123456789") << "";
    QTest::newRow("chunks with LF alone") << tete200(vChunked) + "3\nabc\n0\n\n"
                                          << vMax << 200 << QByteArray("abc") << "";
    // When both are present, chunks win and Content-Length 1 is ignored.
    QTest::newRow("chunks win over Content-Length")
        << tete200("Content-Length: 1\r\n" + vChunked) + "3\r\nabc\r\n0\r\n\r\n"
        << vMax << 200 << QByteArray("abc") << "";
    // The last chunk arrives, but the empty line that ends the trailer section never does.
    QTest::newRow("chunks without their trailer section")
        << tete200(vChunked) + "3\r\nabc\r\n0\r\n"
        << vMax << 0 << QByteArray() << "connection closed before the end of the answer";
    QTest::newRow("chunk size with a prefix") << tete200(vChunked) + "0x3\r\nabc\r\n0\r\n\r\n"
                                              << vMax << 0 << QByteArray() << "malformed chunk";
    QTest::newRow("negative chunk size") << tete200(vChunked) + "-1\r\n"
                                         << vMax << 0 << QByteArray() << "malformed chunk";
    QTest::newRow("empty chunk size") << tete200(vChunked) + "\r\n" << vMax << 0 << QByteArray() << "malformed chunk";
    QTest::newRow("chunk size not hexadecimal") << tete200(vChunked) + "3g\r\nabc\r\n0\r\n\r\n"
                                                << vMax << 0 << QByteArray() << "malformed chunk";
    // Seventeen digits are refused even though their value is only 1. A size may have at most
    // sixteen digits, the width of a 64-bit number.
    QTest::newRow("seventeen digits") << tete200(vChunked) + "00000000000000001\r\na\r\n0\r\n\r\n"
                                      << vMax << 0 << QByteArray() << "malformed chunk";
    // The size line alone already breaks the 1024 cap, so the answer is refused before any chunk
    // data arrives.
    QTest::newRow("largest 64-bit chunk") << tete200(vChunked) + "ffffffffffffffff\r\n"
                                          << vMax << 0 << QByteArray() << "answer larger than allowed";
    // The byte after the announced three must start the line end, and here it is d.
    QTest::newRow("chunk longer than said") << tete200(vChunked) + "3\r\nabcd\r\n0\r\n\r\n"
                                            << vMax << 0 << QByteArray() << "malformed chunk";
    // A size line with no end in sight is refused as malformed.
    QTest::newRow("endless chunk size line")
        << tete200(vChunked) + QByteArray(5000, '1') << vMax << 0 << QByteArray() << "malformed chunk";
    QTest::newRow("trailer without a colon") << tete200(vChunked) + "0\r\nX-Somme 1\r\n\r\n"
                                             << vMax << 0 << QByteArray() << "malformed chunk trailer";
    // Only chunked is accepted. The first other coding in the list is named in the message.
    QTest::newRow("other transfer coding") << tete200("Transfer-Encoding: gzip, chunked\r\n") + "0\r\n\r\n"
                                           << vMax << 0 << QByteArray() << "unexpected transfer coding \"gzip\"";

    // One line of more than 9000 bytes breaks the line limit.
    QTest::newRow("header line over the limit") << tete200("X-Long: " + QByteArray(9000, 'a') + "\r\n") << vMax << 0
                                                << QByteArray() << "answer header line longer than allowed";
    QByteArray vChamps;
    // 101 header lines give the too-many error.
    for (int vIndex = 0; vIndex < 101; ++vIndex)
        vChamps += "X-" + QByteArray::number(vIndex) + ": 1\r\n";
    QTest::newRow("too many headers") << tete200(vChamps) << vMax << 0 << QByteArray() << "too many answer headers";
    // Seventy lines of 1010 bytes each make 70700 bytes in all. That passes the block limit while
    // no single line passes the line limit.
    QTest::newRow("header block over the limit")
        << tete200(QByteArray("X-Long: " + QByteArray(1000, 'a') + "\r\n").repeated(70)) << vMax << 0 << QByteArray()
        << "answer headers larger than allowed";

    // Past both limits in one line: the block's limit is passed first, wherever the answer is cut.
    QTest::newRow("line past both limits")
        << tete200(QByteArray("X-Long: " + QByteArray(1000, 'a') + "\r\n").repeated(60) +
                   "X-Plus: " + QByteArray(9000, 'b') + "\r\n")
        << vMax << 0 << QByteArray() << "answer headers larger than allowed";
    // A list with only an empty element names an empty coding.
    QTest::newRow("empty transfer coding") << tete200("Transfer-Encoding: ,\r\n") + "0\r\n\r\n"
                                           << vMax << 0 << QByteArray() << "unexpected transfer coding \"\"";
    // The 100 and 103 interim answers, headers included, are skipped, and the final 200 is the one
    // read.
    QTest::newRow("1xx then 200") << "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" +
                                         tete200("Content-Length: 2\r\n") + "ok"
                                  << vMax << 200 << QByteArray("ok") << "";
    // 101 is not skipped like other 1xx answers; it ends the reading with an error.
    QTest::newRow("101") << QByteArray("HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n") << vMax << 0
                         << QByteArray() << "the server switched protocols";
    // Twenty-one interim answers in a row are refused.
    QTest::newRow("endless interim answers") << QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(21) << vMax << 0
                                             << QByteArray() << "too many interim answers";
    QTest::newRow("status 999") << QByteArray("HTTP/1.1 999 Neuf\r\nContent-Length: 0\r\n\r\n") << vMax << 0
                                << QByteArray() << "unknown HTTP status 999";
    QTest::newRow("status 600") << QByteArray("HTTP/1.1 600 X\r\n\r\n") << vMax << 0 << QByteArray()
                                << "unknown HTTP status 600";
    // The message gives the parsed number, so 099 shows as 99. Statuses 100 and 599 are accepted,
    // while 99 and 600 are unknown.
    QTest::newRow("status 099") << QByteArray("HTTP/1.1 099 X\r\n\r\n") << vMax << 0 << QByteArray()
                                << "unknown HTTP status 99";
    QTest::newRow("status 599") << QByteArray("HTTP/1.1 599 X\r\nContent-Length: 0\r\n\r\n") << vMax << 599
                                << QByteArray() << "";
    // The reason phrase after the status may be missing.
    QTest::newRow("status without a reason") << QByteArray("HTTP/1.1 204\r\n\r\n") << vMax << 204 << QByteArray() << "";
    // A status must have exactly three digits.
    QTest::newRow("status of two digits")
        << QByteArray("HTTP/1.1 20 OK\r\n\r\n") << vMax << 0 << QByteArray() << "not an HTTP answer";
    QTest::newRow("status of four digits")
        << QByteArray("HTTP/1.1 2000 OK\r\n\r\n") << vMax << 0 << QByteArray() << "not an HTTP answer";
    QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << vMax << 0 << QByteArray()
                              << "not an HTTP answer";
    // 204 and 304 have no body whatever Content-Length or Transfer-Encoding says.
    QTest::newRow("204 has no body") << QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n") << vMax
                                     << 204 << QByteArray() << "";
    QTest::newRow("304 has no body") << QByteArray("HTTP/1.1 304 Not Modified\r\n" + vChunked + "\r\n") << vMax << 304
                                     << QByteArray() << "";

    // Content-Length 1025 is refused from the head alone, with no body sent. 1024 is accepted.
    QTest::newRow("Content-Length over the cap")
        << tete200("Content-Length: 1025\r\n") << vMax << 0 << QByteArray() << "answer larger than allowed";
    QTest::newRow("Content-Length at the cap")
        << tete200("Content-Length: 1024\r\n") + QByteArray(1024, 'c') << vMax << 200 << QByteArray(1024, 'c') << "";
    // Without a length, the 1025th byte passes the cap.
    QTest::newRow("body without length over the cap")
        << tete200("") + QByteArray(1025, 'a') << vMax << 0 << QByteArray() << "answer larger than allowed";
    // 0x300 is 768, so two such chunks add up to 1536, beyond 1024. The second size line is where
    // the cap is broken.
    QTest::newRow("chunks over the cap") << tete200(vChunked) + "300\r\n" + QByteArray(0x300, 'a') + "\r\n300\r\n"
                                         << vMax << 0 << QByteArray() << "answer larger than allowed";
}

void TestLecteurHttp::reponses()
{
    QFETCH(QByteArray, reponse);
    QFETCH(qint64, tailleMax);
    QFETCH(int, statut);
    QFETCH(QByteArray, corps);
    QFETCH(QString, erreur);

    // Compares error, status and body, and names the way the answer was cut, so a failure shows
    // which cut broke it.
    const auto vVerifie = [&](const TLu &pLu, const QByteArray &pComment) {
        if (pLu.erreur != erreur || pLu.statut != statut || pLu.corps != corps)
            QFAIL(qPrintable(QStringLiteral("%1: error \"%2\", status %3, %4 bytes of body")
                                 .arg(QString::fromLatin1(pComment), pLu.erreur)
                                 .arg(pLu.statut)
                                 .arg(pLu.corps.size())));
    };
    const QByteArrayView vReponse(reponse);
    vVerifie(lit({vReponse}, tailleMax), "in one piece");
    // Cut in two at every byte (every 97th in a long answer), then a byte at a time.
    const qsizetype vPas = reponse.size() > 4096 ? 97 : 1;
    // Cuts at 0 and at the full size leave one piece empty, so empty pieces are tried as well.
    for (qsizetype vCoupure = 0; vCoupure <= reponse.size(); vCoupure += vPas)
        vVerifie(lit({vReponse.first(vCoupure), vReponse.sliced(vCoupure)}, tailleMax),
                 "cut at " + QByteArray::number(vCoupure));
    QList<QByteArrayView> vOctets;
    for (qsizetype vIndex = 0; vIndex < reponse.size(); ++vIndex)
        vOctets.append(vReponse.sliced(vIndex, 1));
    vVerifie(lit(vOctets, tailleMax), "a byte at a time");
}

void TestLecteurHttp::teteSeule_data()
{
    QTest::addColumn<QByteArray>("reponse");
    QTest::addColumn<int>("delimitation");
    QTest::addColumn<qint64>("longueur");
    QTest::addColumn<QByteArray>("debutDuCorps");

    using D = TLecteurHttp::TDelimitation;
    // The columns say how the body's end is known, the Content-Length or -1 when there is none,
    // and the raw bytes that came after the head.
    QTest::newRow("length") << tete200("Content-Length: 9\r\nETag: \"v1\"\r\n") + "debut" << int(D::Longueur)
                            << qint64(9) << QByteArray("debut");
    // With chunks, the bytes after the head are given back undecoded, size line included.
    QTest::newRow("chunks") << tete200("Transfer-Encoding: chunked\r\n") + "5\r\nab" << int(D::Morceaux) << qint64(-1)
                            << QByteArray("5\r\nab");
    // With neither a length nor chunks, the body runs until the connection closes; no body byte
    // follows the head here.
    QTest::newRow("up to the end") << tete200("") << int(D::Fermeture) << qint64(-1) << QByteArray();
    QTest::newRow("206") << QByteArray("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 5-9/10\r\n"
                                       "Content-Length: 5\r\n\r\n56789")
                         << int(D::Longueur) << qint64(5) << QByteArray("56789");
}

// A client that streams the body reads the head only, and gets the bytes that followed it.
void TestLecteurHttp::teteSeule()
{
    QFETCH(QByteArray, reponse);
    QFETCH(int, delimitation);
    QFETCH(qint64, longueur);
    QFETCH(QByteArray, debutDuCorps);
    // At each cut the first piece may or may not complete the head. What is taken after each piece
    // must, added together, make up exactly what followed the head.
    for (qsizetype vCoupure = 0; vCoupure <= reponse.size(); ++vCoupure) {
        TLecteurHttp vLecteur;
        // With body reading turned off, the reader stops in the body state. corps() stays empty,
        // and what follows the head is taken with prendDebutDuCorps().
        vLecteur.definitLectureDuCorps(false);
        vLecteur.ajoute(QByteArrayView(reponse).first(vCoupure));
        QByteArray vDebut;
        // Bytes are taken only once the head is complete. Taking them empties the buffer, so the
        // second take gives only the later bytes.
        if (vLecteur.etat() == TLecteurHttp::TEtat::Corps)
            vDebut = vLecteur.prendDebutDuCorps();
        vLecteur.ajoute(QByteArrayView(reponse).sliced(vCoupure));
        QCOMPARE(vLecteur.etat(), TLecteurHttp::TEtat::Corps);
        QCOMPARE(int(vLecteur.delimitation()), delimitation);
        QCOMPARE(vLecteur.longueur(), longueur);
        QCOMPARE(vDebut + vLecteur.prendDebutDuCorps(), debutDuCorps);
        QVERIFY(vLecteur.corps().isEmpty());
    }
}

// The decoder a streaming client uses keeps its state between pieces of any size.
void TestLecteurHttp::morceauxEnPlace()
{
    // Two chunks with an extension, one trailer, then bytes after the end. The word reste must not
    // count as data.
    const QByteArray vCorps = "4;x=y\r\nabcd\r\n2\r\nef\r\n0\r\nX-Fin: oui\r\n\r\nreste";
    for (qsizetype vTaille = 1; vTaille <= vCorps.size(); ++vTaille) {
        TDecodeurMorceaux vDecodeur(100);
        QByteArray vDonnees;
        for (qsizetype vIndex = 0; vIndex < vCorps.size(); vIndex += vTaille) {
            QByteArray vPiece = vCorps.mid(vIndex, vTaille);
            // decode() works in place. It returns how many useful bytes it moved to the front of
            // the piece, and the test keeps those with left().
            const TResultat<qint64> vUtiles = vDecodeur.decode(vPiece.data(), vPiece.size());
            QVERIFY2(vUtiles.ok(), qPrintable(vUtiles.message()));
            vDonnees += vPiece.left(vUtiles.valeur());
        }
        // Whatever the piece size, the end is reached, 6 bytes of data are counted and the one
        // trailer is kept.
        QVERIFY(vDecodeur.termine());
        QCOMPARE(vDonnees, QByteArray("abcdef"));
        QCOMPARE(vDecodeur.recus(), qint64(6));
        QCOMPARE(vDecodeur.remorques().size(), 1);
    }
}

QTEST_GUILESS_MAIN(TestLecteurHttp)
#include "tst_lecteurhttp.moc"
