/*
 * Builds a throwaway certificate authority and server certificates by running the openssl command
 * inside a temporary folder owned by the object. cree must succeed before a call to signe without
 * pAutoSigne, because that path signs with autorite.pem and autorite.key. certificat and cle only
 * compute paths in the folder, and argumentsServeur passes them on as server options. Every
 * openssl run blocks until it ends, and success means a normal exit with code 0.
 */
#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private certificate authority a test makes with the openssl command, in a folder of its own,
// and the servers' certificates it signs (or that sign themselves, trusted by nobody).
class TAutoriteTest
{
public:
    // The authority "autorite" (autorite.pem, autorite.key); false when openssl failed.
    bool cree()
    {
        // If the temporary folder could not be made, openssl is never run. -nodes leaves the key
        // unencrypted, so signe can later read it without a passphrase.
        return FDossier.isValid() &&
               openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                        QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                        QStringLiteral("-nodes"), QStringLiteral("-keyout"), cle(QStringLiteral("autorite")),
                        QStringLiteral("-out"), certificat(QStringLiteral("autorite")), QStringLiteral("-days"),
                        QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=Zelvo test authority"),
                        QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                        QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    }

    // A server's certificate and key, named pNom, for pNoms ("IP:127.0.0.1", "DNS:x.example"):
    // signed by the authority, or by itself when pAutoSigne.
    bool signe(const QString &pNom, const QString &pNoms, bool pAutoSigne = false)
    {
        const QString vExtensions = FDossier.filePath(pNom + QStringLiteral(".ext"));
        QFile vFichier(vExtensions);
        // A folder that cannot be written fails here, and openssl is not run.
        if (!vFichier.open(QIODevice::WriteOnly))
            return false;
        vFichier.write("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=" + pNoms.toUtf8() +
                       "\n");
        vFichier.close();
        // Key and subject arguments shared by both paths. The key is a new unencrypted P-256 key,
        // and the common name is pNom.
        const QStringList vCle = {QStringLiteral("-newkey"),
                                  QStringLiteral("ec"),
                                  QStringLiteral("-pkeyopt"),
                                  QStringLiteral("ec_paramgen_curve:prime256v1"),
                                  QStringLiteral("-nodes"),
                                  QStringLiteral("-keyout"),
                                  cle(pNom),
                                  QStringLiteral("-subj"),
                                  QStringLiteral("/CN=") + pNom};
        // One req -x509 call that adds only subjectAltName, so the .ext file's basicConstraints
        // and extendedKeyUsage lines reach only certificates the authority signs.
        if (pAutoSigne)
            return openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + vCle +
                           QStringList{QStringLiteral("-out"), certificat(pNom), QStringLiteral("-days"),
                                       QStringLiteral("2"), QStringLiteral("-addext"),
                                       QStringLiteral("subjectAltName=") + pNoms});
        // Two steps: req writes a signing request to pNom.csr, then x509 -req signs it with the
        // authority. The && stops at the first failure, and -CAcreateserial makes the serial file
        // when it is missing.
        const QString vDemande = FDossier.filePath(pNom + QStringLiteral(".csr"));
        return openssl(QStringList{QStringLiteral("req")} + vCle + QStringList{QStringLiteral("-out"), vDemande}) &&
               openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), vDemande,
                        QStringLiteral("-CA"), certificat(QStringLiteral("autorite")), QStringLiteral("-CAkey"),
                        cle(QStringLiteral("autorite")), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                        certificat(pNom), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                        vExtensions});
    }

    QString certificat(const QString &pNom) const { return FDossier.filePath(pNom + QStringLiteral(".pem")); }
    QString cle(const QString &pNom) const { return FDossier.filePath(pNom + QStringLiteral(".key")); }
    // The arguments that make the demo distribution server present pNom's certificate.
    QStringList argumentsServeur(const QString &pNom) const
    {
        return {QStringLiteral("--certificat"), certificat(pNom), QStringLiteral("--cle"), cle(pNom)};
    }

private:
    // Forwarded error channel: openssl's stderr appears in the test output, while stdout stays in
    // the process. A process that fails to start, runs past 60000 ms, crashes or exits non-zero
    // returns false.
    bool openssl(const QStringList &pArguments) const
    {
        QProcess vOpenssl;
        vOpenssl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        vOpenssl.start(QStringLiteral("openssl"), pArguments);
        return vOpenssl.waitForFinished(60000) && vOpenssl.exitStatus() == QProcess::NormalExit &&
               vOpenssl.exitCode() == 0;
    }

    // Removed with the object, together with every key, certificate and request written in it.
    QTemporaryDir FDossier;
};
