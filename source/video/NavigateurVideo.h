#pragma once

#include <QJsonObject>
#include <QObject>
#include <QWebEngineCertificateError>

#include <map>

class QWebEngineView;
class TCanalVideo;

// The video program's browser: the web view that plays the local page, driven by the hub over
// the channel and telling it what it does.
class TNavigateurVideo : public QObject
{
    Q_OBJECT

public:
    explicit TNavigateurVideo(TCanalVideo *pCanal, QObject *pParent = nullptr);
    ~TNavigateurVideo() override;

    QWebEngineView *vue() const { return FVue; }

    // A certificate the browser does not know: accepted only when its chain leads to an authority
    // the hub's other clients trust (the system's, ZELVO_CA_FILE's) and names the host; every
    // other certificate error stays fatal.
    void ChromiumCertificateError(const QWebEngineCertificateError &pErreur);

private:
    void recoit(const QJsonObject &pMessage);
    void envoie(const QString &pEvenement, QJsonObject pMessage = {});

    TCanalVideo *FCanal;
    QWebEngineView *FVue = nullptr;
    bool FIntegre = false;
    // The certificate errors the browser waits on while a worker checks their chain, by number.
    std::map<int, QWebEngineCertificateError> FCertificatsEnAttente;
    int FNumeroCertificat = 0;
};
