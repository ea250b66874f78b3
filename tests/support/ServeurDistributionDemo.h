#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Starts the project's demo distribution server for a test, on a copy of the demo data (so that
// the test can change, add or remove files), on 127.0.0.1 and a free port. Stopped on destruction.
class TServeurDistributionDemo
{
public:
    TServeurDistributionDemo() = default;
    ~TServeurDistributionDemo();
    TServeurDistributionDemo(const TServeurDistributionDemo &) = delete;
    TServeurDistributionDemo &operator=(const TServeurDistributionDemo &) = delete;

    // pArguments are added to the server's command line (--certificat, --cle).
    bool demarre(const QStringList &pArguments = {});
    // Closes the server's input, which ends it the way a closed hub ends it; true when it then ended by
    // itself with status 0 (under the sanitizers, a leak or other fault of the server makes it false).
    bool arrete();

    // "http://127.0.0.1:port" (or https), without final slash.
    const QString &url() const { return FUrl; }
    // Points the hub at this server (ZELVO_DISTRIBUTION_URL).
    void devientLeServeurDuHub() const;

    // Files of the served folder, by path relative to it ("logiciel/live.xml").
    bool ecrit(const QString &pChemin, const QByteArray &pContenu) const;
    bool supprime(const QString &pChemin) const;
    QByteArray lit(const QString &pChemin) const;

    // The paths the server answered, in order ("/video/embed.html", without the query), from its log.
    QStringList requetes() const;
    // The same with the status of each answer ("304 /logiciel/live.xml").
    QStringList reponses() const;

    // Where the demo data lives in the source tree.
    static QString dossierDonneesDemo();
    // Where the build puts the demo files it makes (the Debian package and the AppImage), in the
    // same layout ("logiciel/installeurs/...").
    static QString dossierPaquetsDemo();

private:
    QTemporaryDir FDossier;
    QTemporaryDir FJournal;
    QProcess FProcessus;
    QString FUrl;
};
