#include "ScanSources.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace scanSources {

namespace {

const QString APPEL = QStringLiteral("TranslateMessage");
// The key starts this far after the start of the call: past the name, a blank, "(" and the quote.
constexpr qsizetype DEBUT_CLE = 19;
const QString PREFIXE_CLE = QStringLiteral("lb_");

} // namespace

const QStringList &motifsDesSources()
{
    static const QStringList vMotifs = {QStringLiteral("*.pas"), QStringLiteral("*.cpp"), QStringLiteral("*.h")};
    return vMotifs;
}

QStringList clesDeLaLigne(QStringView pLigne, QChar pGuillemet)
{
    const QString vFin = QString(pGuillemet) + QLatin1Char(')');
    QStringList vCles;
    for (qsizetype vAppel = pLigne.indexOf(APPEL, 0, Qt::CaseInsensitive); vAppel >= 0;
         vAppel = pLigne.indexOf(APPEL, vAppel + APPEL.size(), Qt::CaseInsensitive)) {
        const qsizetype vDebut = vAppel + DEBUT_CLE;
        if (vDebut > pLigne.size())
            break;
        const QStringView vSuite = pLigne.sliced(vDebut);
        if (!vSuite.startsWith(PREFIXE_CLE))
            continue;
        // A call whose key is not closed on the line names no key.
        const qsizetype vLongueur = vSuite.indexOf(vFin);
        if (vLongueur > 0)
            vCles.append(vSuite.first(vLongueur).toString());
    }
    return vCles;
}

TResultatScan scanneLeDossier(const QString &pDossier)
{
    TResultatScan vResultat;
    QSet<QString> vVues;
    // Unreadable files are listed too: the scan names the file that stops it rather than skip it.
    const QFileInfoList vFichiers =
        QDir(pDossier).entryInfoList(motifsDesSources(), QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &vInfo : vFichiers) {
        QFile vFichier(vInfo.absoluteFilePath());
        if (!vFichier.open(QIODevice::ReadOnly)) {
            vResultat.erreur = vInfo.absoluteFilePath() + QStringLiteral(" : ") + vFichier.errorString();
            return vResultat;
        }
        const QByteArray vContenu = vFichier.readAll();
        if (vFichier.error() != QFileDevice::NoError) {
            vResultat.erreur = vInfo.absoluteFilePath() + QStringLiteral(" : ") + vFichier.errorString();
            return vResultat;
        }
        // Pascal sources are in the 8-bit encoding of the system, ours in UTF-8.
        const bool vPascal = vInfo.suffix().compare(QLatin1String("pas"), Qt::CaseInsensitive) == 0;
        const QString vTexte = vPascal ? QString::fromLocal8Bit(vContenu) : QString::fromUtf8(vContenu);
        const QChar vGuillemet = vPascal ? QLatin1Char('\'') : QLatin1Char('"');
        for (const QStringView vLigne : QStringView(vTexte).tokenize(QLatin1Char('\n'))) {
            for (const QString &vCle : clesDeLaLigne(vLigne, vGuillemet)) {
                if (!vVues.contains(vCle)) {
                    vVues.insert(vCle);
                    vResultat.cles.append(vCle);
                }
            }
        }
    }
    return vResultat;
}

} // namespace scanSources
