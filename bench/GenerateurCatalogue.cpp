/*
 * Builds synthetic distribution data for benchmarks. genereCatalogue assembles a compact JSON
 * catalogue in which each generated program fills every key with numbered text in three languages.
 * genereListe writes an XML release list naming the same programs. ecritDonneesDistribution copies
 * a source folder, then overwrites three language catalogues and the release list in it with the
 * generated bytes. Both generators derive a program's code from its index the same way, which ties
 * each list element to a catalogue entry.
 */
#include "GenerateurCatalogue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace {

// The order is used twice: multilingue emits one entry per language in this order, and the
// advantage loop picks LANGUES[j % 3], so its six entries run FR, EN, ES, FR, EN, ES.
const char *const LANGUES[] = {"FR", "EN", "ES"};

// For base Famille and number 2, the FR entry reads Famille 2 (FR) é, then a backslash and an n as
// two characters, which is the sequence the loaders turn into a line break for some fields; the é
// puts a non-ASCII character into every label.
QJsonArray multilingue(const QString &pBase, int pNumero)
{
    QJsonArray vValeur;
    for (const char *vLangue : LANGUES) {
        vValeur.append(QJsonObject{
            {"langue", vLangue}, {"libelle", QStringLiteral("%1 %2 (%3) é\\n").arg(pBase).arg(pNumero).arg(vLangue)}});
    }
    return vValeur;
}

} // namespace

QByteArray genereCatalogue(int pNombre)
{
    QJsonArray vLogiciels;
    QJsonArray vTutoriels;
    for (int i = 0; i < pNombre; ++i) {
        // Padded to at least six decimal digits, so index 42 gives PROG000042; genereListe builds
        // codes with the same format.
        const QString vCode = QStringLiteral("PROG%1").arg(i, 6, 10, QLatin1Char('0'));
        QJsonArray vImages;
        for (int j = 0; j < 3; ++j) {
            vImages.append(
                QJsonObject{{"url", QStringLiteral("https://distribution.example/images/%1_%2.png").arg(vCode).arg(j)},
                            {"legende", multilingue(QStringLiteral("Capture"), j)}});
        }
        QJsonArray vAvantages;
        for (int j = 0; j < 6; ++j) {
            vAvantages.append(QJsonObject{{"langue", LANGUES[j % 3]},
                                          {"titre", QStringLiteral("Avantage %1").arg(j)},
                                          {"commentaire", QStringLiteral("Ce que l'avantage %1 apporte.").arg(j)}});
        }
        vLogiciels.append(QJsonObject{
            {"nom", QStringLiteral("Logiciel %1").arg(i)},
            {"xiocd", vCode},
            {"derniereVersion", QStringLiteral("2.%1.0.3").arg(i % 10)},
            {"dateDeMiseAJour", "2024-05-17"},
            {"urlDeTelechargement", QStringLiteral("https://distribution.example/logiciel/%1.sh").arg(vCode)},
            {"icone", QStringLiteral("https://distribution.example/images/%1.png").arg(vCode)},
            {"description", multilingue(QStringLiteral("Description"), i)},
            {"sousTitreLogiciel", multilingue(QStringLiteral("Sous-titre"), i)},
            {"descriptionFull", multilingue(QStringLiteral("Description complète\\nsur deux lignes"), i)},
            {"imagesLogiciel", vImages},
            {"repertoireProgramFiles", QStringLiteral("Zelvo\\%1\\%1").arg(vCode)},
            {"famille", multilingue(QStringLiteral("Famille"), i % 5)},
            {"marches", multilingue(QStringLiteral("Marché"), i % 3)},
            {"destination", "desktop"},
            {"storeAndroid", "https://play.example/store/apps/details?id=com.zelvo.app"},
            {"storeApple", "https://apps.example/app/zelvo/id1234567890"},
            {"couleurHexa", "1F53B7"},
            {"jaquette", QStringLiteral("https://distribution.example/images/%1_jaquette.png").arg(vCode)},
            {"avantages", vAvantages},
            {"nouveaute", i % 7 == 0 ? "new" : ""}});
        // One program in four gets a tutorial entry: with pNombre 10, indices 0, 4 and 8 do.
        if (i % 4 == 0) {
            vTutoriels.append(QJsonObject{{"xiocd", vCode},
                                          {"nom", multilingue(QStringLiteral("Tutoriel"), i)},
                                          {"url", multilingue(QStringLiteral("https://video.example/watch?v=abc"), i)},
                                          {"vignette", multilingue(QStringLiteral("https://video.example/vi"), i)}});
        }
    }
    const QJsonObject vRacine{{"nom", "ZelvoDigitalToolsHub"},
                              {"xiocd", "ZELVOORLIMO"},
                              {"derniereVersion", "1.0.0.0"},
                              {"dateDeMiseAJour", "2024-05-17"},
                              {"urlDeTelechargement", "https://distribution.example/logiciel/hub.sh"},
                              {"listeLogicielsJson", vLogiciels},
                              {"listeTutorielsJson", vTutoriels}};
    return QJsonDocument(vRacine).toJson(QJsonDocument::Compact);
}

QByteArray genereListe(int pNombre)
{
    QByteArray vXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<debut><LOGICIELS>\n";
    // 160 bytes per element plus 512, so 1,000 programs reserve 160,512 bytes; reserve keeps the
    // header already assigned.
    vXml.reserve(pNombre * 160 + 512);
    const auto vElement = [&vXml](const QByteArray &pCode, const QByteArray &pVersion) {
        vXml += "<" + pCode + "><version>" + pVersion + "</version><mis_a_jour>2024-06-01</mis_a_jour>" +
                "<nom_fichier_a_telecharger>installeurs/" + pCode + "_setup.sh</nom_fichier_a_telecharger></" + pCode +
                ">\n";
    };
    for (int i = 0; i < pNombre; ++i)
        vElement(QStringLiteral("PROG%1").arg(i, 6, 10, QLatin1Char('0')).toLatin1(),
                 "2." + QByteArray::number(i % 10) + ".1.0");
    // Added after the programs, under the same code as the catalogue root's xiocd and with its own
    // version.
    vElement("ZELVOORLIMO", "9.0.0.0");
    vXml += "</LOGICIELS></debut>\n";
    return vXml;
}

// Stops at the first failed copy or write and returns false, leaving in place whatever was already
// written.
bool ecritDonneesDistribution(const QString &pDossier, const QString &pSource, int pNombre)
{
    const QDir vSource(pSource);
    QDirIterator vFichiers(vSource.path(), QDir::Files, QDirIterator::Subdirectories);
    while (vFichiers.hasNext()) {
        const QString vChemin = vFichiers.next();
        const QString vCible = pDossier + QLatin1Char('/') + vSource.relativeFilePath(vChemin);
        // QFile::copy does not create missing folders, so the target's parent is made first.
        QDir().mkpath(QFileInfo(vCible).absolutePath());
        // QFile::copy will not overwrite an existing file, so a previous target is removed; this
        // lets the function run again over the same folder.
        QFile::remove(vCible);
        if (!QFile::copy(vChemin, vCible))
            return false;
    }
    const auto vEcrit = [&pDossier](const QString &pNom, const QByteArray &pContenu) {
        QFile vFichier(pDossier + QLatin1Char('/') + pNom);
        // True only if the file opened and every byte of pContenu was written.
        return vFichier.open(QIODevice::WriteOnly | QIODevice::Truncate) && vFichier.write(pContenu) == pContenu.size();
    };
    // Generated once and written under three names, so the three language files hold the same
    // bytes.
    const QByteArray vCatalogue = genereCatalogue(pNombre);
    for (const char *vNom : {"live_FR.json", "live_EN.json", "live_ES.json"}) {
        if (!vEcrit(QStringLiteral("logiciel/zelvoSoftwareHub/json/") + QLatin1String(vNom), vCatalogue))
            return false;
    }
    return vEcrit(QStringLiteral("logiciel/live.xml"), genereListe(pNombre));
}
