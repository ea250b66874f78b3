#pragma once

#include <QObject>

// Start-up diagnostics asked for by the environment, for the run script and the benchmarks:
// ZELVO_CAPTURE=<file.png> saves a picture of the screen around the main window once it is
// painted (with any window over it) and prints its path; ZELVO_QUITTER_APRES_AFFICHAGE=1 prints
// "premier-affichage" at the first paint and quits.
class TDiagnosticDemarrage : public QObject
{
    Q_OBJECT

public:
    static void installeSiDemande(QWidget *pFenetre);

protected:
    bool eventFilter(QObject *pObjet, QEvent *pEvent) override;

private:
    TDiagnosticDemarrage(QWidget *pFenetre, const QString &pCapture, bool pQuitter);
    void capture();

    QWidget *FFenetre;
    QString FCapture;
    bool FQuitter;
};
