#include "MainWindow.h"

#include "DiagnosticDemarrage.h"
#include "Globaux.h"
#include "ImageDistante.h"
#include "Interface.h"
#include "LogCatalogue.h"
#include "LogicielsJson.h"
#include "LogicielsXml.h"
#include "Parametres.h"
#include "Utilitaires.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int INTERVALLE_REFRESH_MS = 300000;
const QString LIBELLE_LOGICIEL = QStringLiteral("Zelvo Digital Tools Hub");
} // namespace

TfrmMain::TfrmMain(const QStringList &pArguments, QWidget *pParent) : QWidget(pParent), FArguments(pArguments)
{
    setObjectName(QStringLiteral("frmMain"));
    construitFenetre();
    FormCreate();
    TDiagnosticDemarrage::installeSiDemande(this);
}

TfrmMain::~TfrmMain()
{
    FormDestroy();
}

void TfrmMain::construitFenetre()
{
    setWindowTitle(LIBELLE_LOGICIEL);
    setWindowIcon(QIcon(QStringLiteral(":/icons/zelvo.svg")));
    resize(1280, 720);

    auto *vRacine = new QVBoxLayout(this);
    vRacine->setContentsMargins(0, 0, 0, 0);
    auto *lyScaled = new QWidget(this);
    lyScaled->setObjectName(QStringLiteral("lyScaled"));
    vRacine->addWidget(lyScaled);

    auto *vDisposition = new QVBoxLayout(lyScaled);
    vDisposition->setContentsMargins(0, 0, 0, 0);
    auto *lyBody = new QWidget(lyScaled);
    lyBody->setObjectName(QStringLiteral("lyBody"));
    vDisposition->addWidget(lyBody);

    auto *lyImageTemp = new QWidget(lyScaled);
    lyImageTemp->setObjectName(QStringLiteral("lyImageTemp"));

    FTimerRefresh = new QTimer(this);
    FTimerRefresh->setObjectName(QStringLiteral("TimerRefresh"));
    FTimerRefresh->setInterval(INTERVALLE_REFRESH_MS);
    connect(FTimerRefresh, &QTimer::timeout, this, &TfrmMain::RefreshTimer);

    FPopupMenu1 = new QMenu(this);
    FPopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    FTrayIcon = new QSystemTrayIcon(windowIcon(), this);
    FTrayIcon->setObjectName(QStringLiteral("nTrayIcon1"));
    FTrayIcon->setToolTip(LIBELLE_LOGICIEL);
    FTrayIcon->setContextMenu(FPopupMenu1);
    connect(FTrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason pRaison) {
        if (pRaison == QSystemTrayIcon::Trigger)
            nTrayIcon1Click();
        else if (pRaison == QSystemTrayIcon::DoubleClick)
            nTrayIcon1DblClick();
    });
}

void TfrmMain::FormCreate()
{
    if (auto *lyImageTemp = findChild<QWidget *>(QStringLiteral("lyImageTemp")))
        lyImageTemp->hide();

    TGlobaux &vGlobaux = globaux();
    vGlobaux.connexionInternet = testConnexionInternet();
    FParametres = std::make_unique<TParametres>();
    vGlobaux.parametres = FParametres.get();
    FLogicielsJson = std::make_unique<TLogicielsJson>(vGlobaux.connexionInternet);
    vGlobaux.logicielsJson = FLogicielsJson.get();
    // A release list that cannot be read leaves the catalogue with its file's own release data.
    FLogicielsXml = std::make_unique<TLogicielsXml>(*FLogicielsJson, vGlobaux.connexionInternet);
    if (!FLogicielsXml->erreur().isEmpty())
        qCWarning(lcCatalogue) << FLogicielsXml->erreur();
    vGlobaux.logicielsXml = FLogicielsXml.get();
    FLogicielsJsonSnapshot = std::make_unique<TLogicielsJson>(false);
    FLogicielsJsonSnapshot->Assign(*FLogicielsJson);
    vGlobaux.logicielsJsonSnapshot = FLogicielsJsonSnapshot.get();
    FInterface = std::make_unique<TInterface>(this);
    vGlobaux.interface = FInterface.get();
    FListeImagesCache = std::make_unique<QStringList>();
    vGlobaux.listeImagesCache = FListeImagesCache.get();

    FTimerRefresh->start();
    if (QSystemTrayIcon::isSystemTrayAvailable())
        FTrayIcon->show();
}

void TfrmMain::setVisible(bool pVisible)
{
    if (pVisible && !isVisible() && !FDansFormShow) {
        FDansFormShow = true;
        FMasqueePendantFormShow = false;
        FormShow();
        FDansFormShow = false;
        if (FMasqueePendantFormShow)
            return;
    } else if (!pVisible && FDansFormShow) {
        FMasqueePendantFormShow = true;
    }
    QWidget::setVisible(pVisible);
}

void TfrmMain::FormShow()
{
    if (!FInterface->backAppToLife()) {
        FParametres->readParametres();
        for (const QString &vArgument : std::as_const(FArguments)) {
            if (estArgumentMini(vArgument))
                FInterface->fermePourMinimiser();
        }
    }
    FInterface->setBackAppToLife(false);
}

bool TfrmMain::estArgumentMini(const QString &pArgument)
{
    return pArgument.compare(QLatin1String("MINI"), Qt::CaseInsensitive) == 0;
}

void TfrmMain::closeEvent(QCloseEvent *pEvent)
{
    if (FormCloseQuery()) {
        pEvent->accept();
        // This is the main window: closing it ends the program. exit(), not quit(): quit() would
        // ask every window to close again, and this one has already answered.
        QCoreApplication::exit(0);
    } else {
        pEvent->ignore();
    }
}

bool TfrmMain::FormCloseQuery()
{
    FParametres->saveParametres();
    if (FParametres->statusFermer() == 1) {
        FInterface->fermePourMinimiser();
        return false;
    }
    return true;
}

void TfrmMain::FormDestroy()
{
    if (!FParametres)
        return;
    FTimerRefresh->stop();
    FParametres->saveParametres();
    arreteChargementsImages();

    // The freeing order of the program-wide objects.
    TGlobaux &vGlobaux = globaux();
    vGlobaux.logicielsJson = nullptr;
    FLogicielsJson.reset();
    vGlobaux.logicielsJsonSnapshot = nullptr;
    FLogicielsJsonSnapshot.reset();
    vGlobaux.logicielsXml = nullptr;
    FLogicielsXml.reset();
    vGlobaux.interface = nullptr;
    FInterface.reset();
    vGlobaux.parametres = nullptr;
    FParametres.reset();
    vGlobaux.listeImagesCache = nullptr;
    FListeImagesCache.reset();
}

void TfrmMain::RefreshTimer()
{
    FInterface->refresh();
}

void TfrmMain::nTrayIcon1Click()
{
    FInterface->backToLife(this);
}

void TfrmMain::nTrayIcon1DblClick()
{
    FInterface->backToLife(this);
}
