#include "FenetresDuProgramme.h"

#include "Fenetre.h"
#include "MainWindow.h"
#include "RegistreFenetres.h"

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

} // namespace

TFenetresDuProgramme::TFenetresDuProgramme(const QStringList &pArguments)
{
    frmMain = new TfrmMain(pArguments);
    fenetres.emplace_back(frmMain);
    for (const auto &vDefinition : FENETRES_SECONDAIRES)
        fenetres.emplace_back(
            new TFenetre(QString::fromLatin1(vDefinition.nom), QString::fromLatin1(vDefinition.fond)));
    for (const auto &vFenetre : fenetres)
        fenetres::enregistre(vFenetre.get());
}

TFenetresDuProgramme::~TFenetresDuProgramme()
{
    while (!fenetres.empty())
        fenetres.pop_back();
}
