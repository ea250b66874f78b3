#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TfrmMain;
class TLecteurVideo;
class TFrm_Translation;

// The fifteen windows of the program, created in their fixed order, registered in it (the
// translation walks visit them in that order) and named in lesFenetres(). Two are made later, when
// first needed, and go last: the video window, and the translators' editor (which the walks skip).
struct TFenetresDuProgramme {
    // Destroyed in reverse order, so the main window, created first, goes last.
    std::vector<std::unique_ptr<QWidget>> fenetres;
    TfrmMain *frmMain = nullptr;

    explicit TFenetresDuProgramme(const QStringList &pArguments);
    ~TFenetresDuProgramme();

    // The video window needs the web engine, which only the program (and the tests that play a
    // video) link: they say how to make it, before a video opens.
    using TFabriqueLecteurVideo = std::function<TLecteurVideo *()>;
    static void declareLecteurVideo(TFabriqueLecteurVideo pFabrique);
    // The video window, made the first time a video opens (never at start-up) and then kept with
    // the other windows; null when no maker was declared.
    static TLecteurVideo *lecteurVideo();
    // The translators' editor, made the first time it opens: a big window of grids that only
    // translators use, kept out of the start-up. Null outside the windows' lifetime.
    static TFrm_Translation *editeurTraductions();
    TFenetresDuProgramme(const TFenetresDuProgramme &) = delete;
    TFenetresDuProgramme &operator=(const TFenetresDuProgramme &) = delete;
};
