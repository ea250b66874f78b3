#pragma once

#include <QAbstractHttpServer>
#include <QDate>
#include <QDir>
#include <QString>

// Serves the files of a folder read-only, as the maker's distribution server does: GET and HEAD,
// a success status with Content-Type and Content-Length, 404 for anything that is not a file of
// the folder. Files of any size are streamed from the disk as the client reads them (only the
// feeds are read whole). Files other than the feeds carry a strong ETag (from their size and
// modification time) and Last-Modified, and are served in part on a Range request (206 with
// Content-Range; If-Range naming another version gets the whole file; 416 for a range beyond the
// end), as ordinary web servers do. The feeds carry an ETag of the bytes served and a
// Last-Modified, and answer 304 without a body to an If-None-Match (else If-Modified-Since) that
// names them. The feeds cannot know the port the server gets, so in the JSON and XML files the
// marker @URL_SERVEUR@ is replaced by the server's own base address. A missing file "name" beside
// which a file "name.redirection" exists is answered with a redirect (302) to the address that
// file holds, so that tests can check how the hub follows redirects; the request's query goes with
// it when the address has none, and the marker @URL_SERVICE_COMPTE@ there becomes the account
// service's address, so that the links of the account service's mails (the password reset under
// "/logiciel/") reach the demo service's pages as the maker's web site would. The news feed's dates are
// relative to the day it is served: the marker @DATE@, @DATE+N@ or @DATE-N@ in a JSON file
// becomes that day written dd/MM/yyyy, whatever the machine's locale, as the maker's feed does.
// Nothing else is made up: the demo video service's embed page "video/embed.html" is a file like
// any other, which takes the video's code in its query, so that a plain web server serves it too.
class TServeurDistribution : public QAbstractHttpServer
{
    Q_OBJECT

public:
    static constexpr const char *MARQUEUR_URL = "@URL_SERVEUR@";
    static constexpr const char *SUFFIXE_REDIRECTION = ".redirection";
    static constexpr const char *MARQUEUR_URL_SERVICE_COMPTE = "@URL_SERVICE_COMPTE@";

    // pTexte with every date marker replaced by the day it names, counted from pAujourdhui.
    static QByteArray remplaceDates(const QByteArray &pTexte, const QDate &pAujourdhui);

    explicit TServeurDistribution(const QString &pDossier, QObject *pParent = nullptr);

    // The base address once listening ("http://127.0.0.1:port", or https).
    void setUrlBase(const QString &pUrl) { FUrlBase = pUrl.toUtf8(); }
    // The account service's base address ("http://127.0.0.1:port"); none by default, and a
    // redirect that needs it is then not found.
    void setUrlServiceCompte(const QString &pUrl) { FUrlServiceCompte = pUrl.toUtf8(); }

protected:
    bool handleRequest(const QHttpServerRequest &pRequete, QTcpSocket *pSocket) override;
    void missingHandler(const QHttpServerRequest &pRequete, QTcpSocket *pSocket) override;

private:
    // The file of the folder that a request path names; empty when it names none.
    QString cheminFichier(const QString &pChemin) const;

    QDir FDossier;
    QByteArray FUrlBase;
    QByteArray FUrlServiceCompte;
};
