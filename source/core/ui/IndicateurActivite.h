#pragma once

#include <QTimer>
#include <QWidget>

// A circular activity indicator laid over a control while its content loads.
class TIndicateurActivite : public QWidget
{
    Q_OBJECT

public:
    explicit TIndicateurActivite(QWidget *pParent = nullptr);

    void demarre();
    void arrete();
    bool estActif() const { return FTimer.isActive(); }

protected:
    void paintEvent(QPaintEvent *pEvent) override;

private:
    QTimer FTimer;
    int FAngle = 0;
};
