// zelvo-video: the hub's tutorial player. The hub starts it the first time a video opens and
// talks to it over a local socket; it ends when told to, or when the hub goes.
#include "CanalVideo.h"
#include "LogVideo.h"
#include "NavigateurVideo.h"
#include "Proxy.h"
#include "TachesDeFond.h"

#include <QApplication>
#include <QLocalSocket>

#include <memory>
#include <unistd.h>

int main(int argc, char **argv)
{
    QString vCanal;
    bool vIntegre = false;
    for (int vIndex = 1; vIndex < argc; ++vIndex) {
        if (qstrcmp(argv[vIndex], "--canal") == 0 && vIndex + 1 < argc)
            vCanal = QString::fromLocal8Bit(argv[vIndex + 1]);
        vIntegre |= qstrcmp(argv[vIndex], "--integre") == 0;
    }
    if (vCanal.isEmpty()) {
        qCCritical(lcVideo) << "zelvo-video is started by the hub, with --canal NAME";
        return 2;
    }
    // The web engine's sandbox refuses to start as root; the player then runs without it.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The web engine shares the window's drawing contexts; asked for before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Embedded, the window draws through OpenGL from its creation: otherwise the web view would
    // make it again at its first page, under another identifier than the one the hub embedded.
    if (vIntegre && !qEnvironmentVariableIsSet("QT_WIDGETS_RHI"))
        qputenv("QT_WIDGETS_RHI", "1");
    QApplication vApplication(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("zelvo-hub"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The same road to the Internet as the hub's other requests.
    proxy::utiliseLaConfigurationDuSysteme();
    TTachesDeFond vTaches;
    QObject::connect(&vApplication, &QCoreApplication::aboutToQuit, &vTaches, &TTachesDeFond::demandeArret);

    auto *vSocket = new QLocalSocket;
    TCanalVideo vCanalHub(vSocket);
    // Without the hub there is nobody to play for.
    QObject::connect(&vCanalHub, &TCanalVideo::ferme, &vApplication, &QCoreApplication::quit, Qt::QueuedConnection);
    auto vNavigateur = std::make_unique<TNavigateurVideo>(&vCanalHub);
    vSocket->connectToServer(vCanal);
    const int vCode = QApplication::exec();
    vNavigateur.reset();
    return vCode;
}
