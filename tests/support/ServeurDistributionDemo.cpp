#include "ServeurDistributionDemo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

bool copieDossier(const QString &pSource, const QString &pCible)
{
    QDirIterator vIterateur(pSource, QDir::Files, QDirIterator::Subdirectories);
    while (vIterateur.hasNext()) {
        const QString vFichier = vIterateur.next();
        const QString vCible = pCible + QLatin1Char('/') + QDir(pSource).relativeFilePath(vFichier);
        if (!QDir().mkpath(QFileInfo(vCible).path()) || !QFile::copy(vFichier, vCible))
            return false;
    }
    return true;
}

} // namespace

TServeurDistributionDemo::~TServeurDistributionDemo()
{
    arrete();
}

QString TServeurDistributionDemo::dossierDonneesDemo()
{
    return QStringLiteral(ZELVO_DEMO_DISTRIBUTION_DONNEES);
}

QString TServeurDistributionDemo::dossierPaquetsDemo()
{
    return QStringLiteral(ZELVO_DEMO_DISTRIBUTION_PAQUETS);
}

bool TServeurDistributionDemo::demarre(const QStringList &pArguments)
{
    if (!FDossier.isValid() || !copieDossier(dossierDonneesDemo(), FDossier.path()))
        return false;
    // The demo video, made at build time, when there is one.
    const QString vVideo = QStringLiteral(ZELVO_DEMO_DISTRIBUTION_VIDEO);
    if (QFileInfo(vVideo).isDir() && !copieDossier(vVideo, FDossier.path()))
        return false;
    // The demo's Debian package and AppImage, made at build time.
    if (!copieDossier(dossierPaquetsDemo(), FDossier.path()))
        return false;
    FProcessus.setProcessChannelMode(QProcess::SeparateChannels);
    // The server logs each request on its error output, kept aside for the tests that look.
    FProcessus.setStandardErrorFile(FJournal.isValid() ? FJournal.filePath(QStringLiteral("journal.txt"))
                                                       : QProcess::nullDevice());
    FProcessus.start(QStringLiteral(ZELVO_DEMO_DISTRIBUTION_EXE),
                     QStringList{QStringLiteral("--dossier"), FDossier.path(), QStringLiteral("--fin-avec-entree")} +
                         pArguments);
    if (!FProcessus.waitForStarted(10000))
        return false;
    while (!FProcessus.canReadLine()) {
        if (!FProcessus.waitForReadyRead(10000))
            return false;
    }
    FUrl = QString::fromUtf8(FProcessus.readLine()).trimmed();
    return FUrl.startsWith(QLatin1String("http"));
}

QStringList TServeurDistributionDemo::reponses() const
{
    QFile vJournal(FJournal.filePath(QStringLiteral("journal.txt")));
    if (!vJournal.open(QIODevice::ReadOnly))
        return {};
    // One line per request: the status, a space, the path.
    QStringList vReponses;
    const QList<QByteArray> vLignes = vJournal.readAll().split('\n');
    for (const QByteArray &vLigne : vLignes) {
        if (vLigne.indexOf(' ') > 0)
            vReponses.append(QString::fromUtf8(vLigne).trimmed());
    }
    return vReponses;
}

QStringList TServeurDistributionDemo::requetes() const
{
    QStringList vChemins = reponses();
    for (QString &vLigne : vChemins)
        vLigne = vLigne.section(QLatin1Char(' '), 1);
    return vChemins;
}

bool TServeurDistributionDemo::arrete()
{
    if (FProcessus.state() == QProcess::NotRunning)
        return false;
    // A signal would end the server before its own end-of-process checks; a closed input lets it return.
    FProcessus.closeWriteChannel();
    if (FProcessus.waitForFinished(10000))
        return FProcessus.exitStatus() == QProcess::NormalExit && FProcessus.exitCode() == 0;
    FProcessus.terminate();
    if (!FProcessus.waitForFinished(5000)) {
        FProcessus.kill();
        FProcessus.waitForFinished(5000);
    }
    return false;
}

void TServeurDistributionDemo::devientLeServeurDuHub() const
{
    qputenv("ZELVO_DISTRIBUTION_URL", FUrl.toUtf8());
}

bool TServeurDistributionDemo::ecrit(const QString &pChemin, const QByteArray &pContenu) const
{
    const QString vChemin = FDossier.filePath(pChemin);
    QDir().mkpath(QFileInfo(vChemin).path());
    QFile vFichier(vChemin);
    return vFichier.open(QIODevice::WriteOnly | QIODevice::Truncate) && vFichier.write(pContenu) == pContenu.size();
}

bool TServeurDistributionDemo::supprime(const QString &pChemin) const
{
    return QFile::remove(FDossier.filePath(pChemin));
}

QByteArray TServeurDistributionDemo::lit(const QString &pChemin) const
{
    QFile vFichier(FDossier.filePath(pChemin));
    return vFichier.open(QIODevice::ReadOnly) ? vFichier.readAll() : QByteArray();
}
