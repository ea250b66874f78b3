#include "platform/InstanceUnique.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// One call of a later start, made by hand on its own thread: connects, sends pMessage (as far as
// the hub lets it), ends its side and waits until the hub ends its own. Returns the bytes sent,
// -1 when the hub could not be reached.
qint64 appelle(const QString &pChemin, const QByteArray &pMessage)
{
    const QByteArray vChemin = QFile::encodeName(pChemin);
    sockaddr_un vAdresse{};
    vAdresse.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(vChemin.size()) >= sizeof(vAdresse.sun_path))
        return -1;
    std::memcpy(vAdresse.sun_path, vChemin.constData(), static_cast<std::size_t>(vChemin.size()));
    const int vSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (vSocket < 0)
        return -1;
    if (::connect(vSocket, reinterpret_cast<const sockaddr *>(&vAdresse), sizeof(vAdresse)) != 0) {
        ::close(vSocket);
        return -1;
    }
    qint64 vEnvoyes = 0;
    while (vEnvoyes < pMessage.size()) {
        const ssize_t vPartie = ::send(vSocket, pMessage.constData() + vEnvoyes,
                                       static_cast<std::size_t>(pMessage.size() - vEnvoyes), MSG_NOSIGNAL);
        if (vPartie <= 0)
            break; // the hub closed the call
        vEnvoyes += vPartie;
    }
    ::shutdown(vSocket, SHUT_WR);
    char vTampon[256];
    while (::recv(vSocket, vTampon, sizeof vTampon, 0) > 0) {
    }
    ::close(vSocket);
    return vEnvoyes;
}

} // namespace

// What the running hub makes of the calls that reach its socket.
class TestAppelsInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messages_data();
    void messages();
};

void TestAppelsInstance::messages_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("premierPlan");

    const QByteArray vMessage = TAppelsInstance::MESSAGE_PREMIER_PLAN;
    QTest::newRow("le message") << vMessage << true;
    QTest::newRow("rien") << QByteArray() << false;
    QTest::newRow("sans saut de ligne") << vMessage.chopped(1) << false;
    QTest::newRow("autre commande") << QByteArray("QUITTE\n") << false;
    // Lines a later hub may add after the command are ignored, as long as the call stays short.
    QTest::newRow("suivi d'une ligne inconnue") << vMessage + "x\n" << true;
    QTest::newRow("avec un jeton d'activation") << vMessage + "XDG_ACTIVATION_TOKEN=abc\n" << true;
    QTest::newRow("juste sous la limite")
        << vMessage + QByteArray(TAppelsInstance::TAILLE_MAX_APPEL - vMessage.size(), 'x') << true;
    QTest::newRow("suivi d'un octet de trop")
        << vMessage + QByteArray(TAppelsInstance::TAILLE_MAX_APPEL - vMessage.size() + 1, 'x') << false;
    QTest::newRow("suivi de 4 Kio") << vMessage + QByteArray(4096, 'x') << false;
    QTest::newRow("suivi de 8 Mio") << vMessage + QByteArray(8 * 1024 * 1024, 'x') << false;
    QTest::newRow("8 Mio sans saut de ligne") << QByteArray(8 * 1024 * 1024, 'x') << false;
}

// Only the one short message brings the window; a longer call is dropped before it is all read.
void TestAppelsInstance::messages()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, premierPlan);

    QTemporaryDir vDossier;
    QVERIFY(vDossier.isValid());
    const QString vChemin = vDossier.filePath(QStringLiteral("appel.socket"));
    TAppelsInstance vAppels(vChemin);
    QVERIFY(vAppels.ecoute());
    QSignalSpy vPremierPlan(&vAppels, &TAppelsInstance::premierPlanDemande);

    std::atomic<qint64> vEnvoyes{-2};
    std::thread vAppelant([&] { vEnvoyes.store(appelle(vChemin, message)); });
    // The caller is done once the hub has ended the call, and the hub has then dealt with it.
    QTRY_VERIFY_WITH_TIMEOUT(vEnvoyes.load() != -2, 10000);
    vAppelant.join();
    QCoreApplication::processEvents();

    QCOMPARE(vPremierPlan.size(), premierPlan ? 1 : 0);
    if (message.size() > 1024 * 1024)
        QVERIFY2(vEnvoyes.load() < message.size(), qPrintable(QString::number(vEnvoyes.load())));
    else
        QCOMPARE(vEnvoyes.load(), message.size());
}

QTEST_GUILESS_MAIN(TestAppelsInstance)
#include "tst_appelsinstance.moc"
