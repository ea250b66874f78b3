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
class TfrmNews;
class TfrmActualites;
class TfrmTutoriels;
class TLecteurVideo;
class TFrm_Translation;

// The hub's fifteen windows by name, for the code that moves their content around. They are
// created, registered and destroyed by TFenetresDuProgramme; the pointers are null outside.
struct TFenetres {
    TfrmMain *frmMain = nullptr;
    TfrmApplications *frmApplications = nullptr;
    TfrmApplicationsDesktop *frmApplicationsDesktop = nullptr;
    TfrmTutoriels *frmTutoriels = nullptr;
    // Made the first time a video opens (TFenetresDuProgramme::lecteurVideo).
    TLecteurVideo *frmTutorielsVideo = nullptr;
    TfrmNews *frmNews = nullptr;
    TfrmDownload *frmDownload = nullptr;
    TfrmSettings *frmSettings = nullptr;
    TfrmPopupUser *frmPopupUser = nullptr;
    TfrmPopupBurger *frmPopupBurger = nullptr;
    TfrmApplicationsSmartphone *frmApplicationsSmartphone = nullptr;
    TfrmProjets *frmProjets = nullptr;
    // Made the first time the translators open it (TFenetresDuProgramme::editeurTraductions).
    TFrm_Translation *Frm_Translation = nullptr;
    TfrmQuitter *frmQuitter = nullptr;
    TfrmActualites *frmActualites = nullptr;
};

TFenetres &lesFenetres();
