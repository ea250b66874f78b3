#include "NavigateurVideo.h"

#include "CanalVideo.h"
#include "ConfianceCertificat.h"
#include "LogVideo.h"
#include "TachesDeFond.h"

#include <QApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QUrl>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

TNavigateurVideo::TNavigateurVideo(TCanalVideo *pCanal, QObject *pParent) : QObject(pParent), FCanal(pCanal)
{
    FVue = new QWebEngineView;
    FVue->setObjectName(QStringLiteral("Chromium"));
    // Laid into the hub's panel, it has no frame of its own.
    FVue->setWindowFlag(Qt::FramelessWindowHint);
    FVue->resize(1111, 555);
    FVue->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    FVue->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    // The local page holds nothing but the service's frame: it needs the network, never other files.
    FVue->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    FVue->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);

    connect(FVue, &QWebEngineView::loadStarted, this, [this] { envoie(QStringLiteral("debut")); });
    connect(FVue, &QWebEngineView::loadFinished, this, [this](bool pOk) {
        envoie(QStringLiteral("fin"), {{QStringLiteral("ok"), pOk}, {QStringLiteral("url"), FVue->url().toString()}});
    });
    connect(FVue->page(), &QWebEnginePage::fullScreenRequested, this, [this](QWebEngineFullScreenRequest pDemande) {
        pDemande.accept();
        // Embedded, the hub gives the whole window to the browser; alone, the browser takes the screen.
        if (!FIntegre) {
            if (pDemande.toggleOn())
                FVue->showFullScreen();
            else
                FVue->showNormal();
        }
        envoie(QStringLiteral("pleinEcran"), {{QStringLiteral("actif"), pDemande.toggleOn()}});
    });
    connect(FVue->page(), &QWebEnginePage::certificateError, this, &TNavigateurVideo::ChromiumCertificateError);
    // The keyboard is the browser's while it has the focus: Escape still closes the window.
    auto *vEchap = new QShortcut(QKeySequence(Qt::Key_Escape), FVue);
    connect(vEchap, &QShortcut::activated, this, [this] { envoie(QStringLiteral("echap")); });

    connect(FCanal, &TCanalVideo::recu, this, &TNavigateurVideo::recoit);
}

TNavigateurVideo::~TNavigateurVideo()
{
    // The browser goes before its page's profile; nothing may report into a half-destroyed object.
    FVue->disconnect(this);
    FVue->page()->disconnect(this);
    for (auto &[vNumero, vErreur] : FCertificatsEnAttente)
        vErreur.rejectCertificate();
    FCertificatsEnAttente.clear();
    delete FVue;
}

void TNavigateurVideo::envoie(const QString &pEvenement, QJsonObject pMessage)
{
    pMessage.insert(QStringLiteral("e"), pEvenement);
    FCanal->envoie(pMessage);
}

void TNavigateurVideo::recoit(const QJsonObject &pMessage)
{
    const QString vOrdre = pMessage.value(QStringLiteral("ordre")).toString();
    if (vOrdre == QLatin1String("textes")) {
        FVue->setWindowTitle(pMessage.value(QStringLiteral("titre")).toString());
        FIntegre = pMessage.value(QStringLiteral("integre")).toBool();
        if (FIntegre) {
            // The hub lays the window into its panel, then asks it shown.
            envoie(QStringLiteral("fenetre"), {{QStringLiteral("id"), QString::number(FVue->winId())}});
        } else {
            FVue->setWindowFlag(Qt::FramelessWindowHint, false);
        }
    } else if (vOrdre == QLatin1String("montre")) {
        // Inside the hub's panel, which places and sizes it: a position asked here would count the
        // frame of the hub's window as its own.
        FVue->show();
        envoie(QStringLiteral("montree"));
    } else if (vOrdre == QLatin1String("place")) {
        FVue->setGeometry(pMessage.value(QStringLiteral("x")).toInt(), pMessage.value(QStringLiteral("y")).toInt(),
                          pMessage.value(QStringLiteral("l")).toInt(), pMessage.value(QStringLiteral("h")).toInt());
        FVue->show();
        FVue->raise();
        FVue->activateWindow();
    } else if (vOrdre == QLatin1String("masque")) {
        FVue->hide();
    } else if (vOrdre == QLatin1String("charge")) {
        const QString vPage = pMessage.value(QStringLiteral("page")).toString();
        if (!vPage.isEmpty())
            FVue->load(QUrl::fromLocalFile(vPage));
    } else if (vOrdre == QLatin1String("pleinEcran")) {
        if (!pMessage.value(QStringLiteral("actif")).toBool())
            FVue->page()->triggerAction(QWebEnginePage::ExitFullScreen);
    } else if (vOrdre == QLatin1String("quitte")) {
        QCoreApplication::quit();
    }
}

void TNavigateurVideo::ChromiumCertificateError(const QWebEngineCertificateError &pErreur)
{
    QWebEngineCertificateError vErreur = pErreur;
    const QUrl vUrl = pErreur.url();
    const auto juge = [this](const QUrl &pUrl, bool pAccepte) {
        envoie(QStringLiteral("certificat"),
               {{QStringLiteral("url"), pUrl.toString()}, {QStringLiteral("accepte"), pAccepte}});
    };
    // Only an authority the browser does not know is looked at again: a wrong name, dates, a
    // revoked or weak certificate stay refused, as does an error the browser will not let pass.
    if (pErreur.type() != QWebEngineCertificateError::CertificateAuthorityInvalid || !pErreur.isOverridable()) {
        qCWarning(lcVideo) << "certificate of" << vUrl.host() << "refused:" << pErreur.description();
        vErreur.rejectCertificate();
        juge(vUrl, false);
        return;
    }
    // The check may read the system's store: the browser waits for the answer, the thread does
    // not. The error itself never leaves this thread; a browser ended meanwhile refuses it.
    vErreur.defer();
    const int vNumero = ++FNumeroCertificat;
    FCertificatsEnAttente.emplace(vNumero, vErreur);
    lanceEnFond(
        this,
        [vChaine = pErreur.certificateChain(), vHote = vUrl.host()] {
            return confiancecertificat::chaineDeConfiance(vChaine, vHote);
        },
        [this, vNumero, vUrl, juge](bool pAccepte) {
            const auto vAttente = FCertificatsEnAttente.find(vNumero);
            if (vAttente == FCertificatsEnAttente.end())
                return;
            QWebEngineCertificateError vDecision = vAttente->second;
            FCertificatsEnAttente.erase(vAttente);
            if (pAccepte)
                vDecision.acceptCertificate();
            else
                vDecision.rejectCertificate();
            juge(vUrl, pAccepte);
        });
}
