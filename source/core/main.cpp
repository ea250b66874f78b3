#include "MainWindow.h"
#include "RunElevatedSupport.h"
#include "platform/InstanceUnique.h"

#include <QApplication>
#include <QFileInfo>

#include <memory>
#include <vector>

#include "Fenetre.h"

namespace {

// The windows that lend their content to the main window, in their creation order, with the
// name of their background panel.
struct TDefinitionFenetre {
    const char *nom;
    const char *fond;
};
constexpr TDefinitionFenetre FENETRES_SECONDAIRES[] = {
    {"frmApplications", "lyFondApplications"},
    {"frmApplicationsDesktop", "lyFondApplicationsDesktop"},
    {"frmTutoriels", "lyFondTutoriels"},
    {"frmTutorielsVideo", "lyFondTutorielsVideo"},
    {"frmNews", "lyFondHome"},
    {"frmDownload", "lyFondDownload"},
    {"frmSettings", "lyFondSettings"},
    {"frmPopupUser", "lyFondUser"},
    {"frmPopupBurger", "lyFondBurger"},
    {"frmApplicationsSmartphone", "lyFondSmartphone"},
    {"frmProjets", "lyFondProjets"},
    {"Frm_Translation", ""},
    {"frmQuitter", "lyFondQuitter"},
    {"frmActualites", "lyFondActualites"},
};

QStringList argumentsSansProgramme(int pArgc, char **pArgv)
{
    QStringList vArguments;
    for (int vIndex = 1; vIndex < pArgc; ++vIndex)
        vArguments.append(QString::fromLocal8Bit(pArgv[vIndex]));
    return vArguments;
}

} // namespace

int main(int argc, char **argv)
{
    const QStringList vArguments = argumentsSansProgramme(argc, argv);

    // A copy started to perform a privileged task does it and ends, before anything else exists.
    if (const auto vCode = RunElevatedSupport::traiteCopieElevee(vArguments))
        return *vCode;

    // The lock records the program's name, which tells a live holder from a recycled process id:
    // it must be the executable's file name, known before the application object exists.
    QCoreApplication::setApplicationName(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), -1));
    TInstanceUnique vInstance(QStringLiteral("ZELVOORLIMO"));
    if (!vInstance.acquiert())
        return 0;

    QApplication vApplication(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Zelvo Digital Tools Hub"));
    QApplication::setDesktopFileName(QStringLiteral("zelvo-hub"));
    // Closing the main window may only hide it: the program ends when the main window says so.
    QApplication::setQuitOnLastWindowClosed(false);

    // Destroyed in reverse order, so the main window, created first, goes last.
    std::vector<std::unique_ptr<QWidget>> vFenetres;
    auto *vMain = new TfrmMain(vArguments);
    vFenetres.emplace_back(vMain);
    for (const auto &vDefinition : FENETRES_SECONDAIRES)
        vFenetres.emplace_back(new TFenetre(QString::fromLatin1(vDefinition.nom), QString::fromLatin1(vDefinition.fond)));

    vMain->show();
    const int vCode = QApplication::exec();
    while (!vFenetres.empty())
        vFenetres.pop_back();
    return vCode;
}
