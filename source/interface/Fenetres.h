#pragma once

class QWidget;
class TfrmMain;
class TFenetre;
class TfrmApplications;
class TfrmApplicationsDesktop;
class TfrmApplicationsSmartphone;
class TfrmDownload;
class TfrmSettings;
class TfrmPopupBurger;
class TfrmPopupUser;
class TfrmQuitter;
class TfrmProjets;

// The hub's fifteen windows by name, for the code that moves their content around. They are
// created, registered and destroyed by TFenetresDuProgramme; the pointers are null outside.
struct TFenetres {
    TfrmMain *frmMain = nullptr;
    TfrmApplications *frmApplications = nullptr;
    TfrmApplicationsDesktop *frmApplicationsDesktop = nullptr;
    TFenetre *frmTutoriels = nullptr;
    TFenetre *frmTutorielsVideo = nullptr;
    TFenetre *frmNews = nullptr;
    TfrmDownload *frmDownload = nullptr;
    TfrmSettings *frmSettings = nullptr;
    TfrmPopupUser *frmPopupUser = nullptr;
    TfrmPopupBurger *frmPopupBurger = nullptr;
    TfrmApplicationsSmartphone *frmApplicationsSmartphone = nullptr;
    TfrmProjets *frmProjets = nullptr;
    TFenetre *Frm_Translation = nullptr;
    TfrmQuitter *frmQuitter = nullptr;
    TFenetre *frmActualites = nullptr;
};

TFenetres &lesFenetres();
