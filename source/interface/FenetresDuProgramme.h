#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class TfrmMain;

// The fifteen windows of the program, created in their fixed order, registered in it (the
// translation walks visit them in that order) and named in lesFenetres().
struct TFenetresDuProgramme {
    // Destroyed in reverse order, so the main window, created first, goes last.
    std::vector<std::unique_ptr<QWidget>> fenetres;
    TfrmMain *frmMain = nullptr;

    explicit TFenetresDuProgramme(const QStringList &pArguments);
    ~TFenetresDuProgramme();
    TFenetresDuProgramme(const TFenetresDuProgramme &) = delete;
    TFenetresDuProgramme &operator=(const TFenetresDuProgramme &) = delete;
};
