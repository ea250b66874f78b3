// The shared profile "Zelvo.dat", which the maker's other programs write too.
// Property: writing one key keeps every other section as it was, and the key reads back.
#include "FichierIni.h"
#include "OutilsFuzz.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>

namespace {

// The section names the file holds, as the reader sees them (any letter case).
QStringList sectionsDuFichier(const QByteArray &pContenu)
{
    QSet<QString> vNoms;
    // Multiline mode makes ^ match at each line start, so a header such as "  [ Client ]" on any
    // line is found; the capture stops before a closing bracket or line break.
    static const QRegularExpression SECTION(QStringLiteral("^\\s*\\[([^\\]\\r\\n]*)\\]"),
                                            QRegularExpression::MultilineOption);
    auto vTrouves = SECTION.globalMatch(QString::fromUtf8(pContenu));
    // The size check before each insert keeps at most 16 distinct names, bounding the reads done
    // for a large input.
    while (vTrouves.hasNext() && vNoms.size() < 16)
        vNoms.insert(vTrouves.next().captured(1).trimmed());
    QStringList vListe = vNoms.values();
    // These two are always checked even when the file lacks them; one may repeat a name already
    // found, which only reads that section twice.
    vListe << QStringLiteral("Client") << QStringLiteral("Logiciel");
    return vListe;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    outilsfuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pDonnees, std::size_t pTaille)
{
    const QByteArray vContenu = outilsfuzz::octets(pDonnees, pTaille);
    const QString vChemin = outilsfuzz::dossierTemporaire() + QStringLiteral("/Zelvo.dat");
    {
        QFile vFichier(vChemin);
        EXIGE(vFichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXIGE(vFichier.write(vContenu) == vContenu.size());
    }
    const TFichierIni vIni(vChemin);
    const QString vSectionEcrite = QStringLiteral("ZelvoFuzz");
    const QStringList vSections = sectionsDuFichier(vContenu);
    // vAvant.at(i) holds the section vSections.at(i), so both lists must keep the same order.
    QList<QHash<QString, QString>> vAvant;
    for (const QString &vSection : vSections)
        vAvant.append(vIni.lireSection(vSection));
    (void)vIni.ReadString(QStringLiteral("Client"), QStringLiteral("Mail"), QString());

    EXIGE(vIni.WriteString(vSectionEcrite, QStringLiteral("Cle"), QStringLiteral("valeur écrite")));
    // Written as "Cle" and read as "cle": this holds only if key lookup ignores letter case.
    EXIGE(vIni.ReadString(vSectionEcrite, QStringLiteral("cle"), QString()) == QStringLiteral("valeur écrite"));
    for (qsizetype i = 0; i < vSections.size(); ++i) {
        // The written section now holds the new key, so it is skipped whatever the letter case of
        // its name in the file.
        if (vSections.at(i).compare(vSectionEcrite, Qt::CaseInsensitive) == 0)
            continue;
        const QHash<QString, QString> vApres = vIni.lireSection(vSections.at(i));
        // Before the check fails, both versions and the file's current bytes are printed
        // percent-encoded, so control bytes and line breaks stay on one line.
        if (vApres != vAvant.at(i)) {
            std::fprintf(stderr, "section [%s]\n", vSections.at(i).toUtf8().toPercentEncoding().constData());
            for (const auto *vValeurs : {&vAvant.at(i), &vApres}) {
                for (auto vCle = vValeurs->cbegin(); vCle != vValeurs->cend(); ++vCle)
                    std::fprintf(stderr, "  %s=%s\n", vCle.key().toUtf8().toPercentEncoding().constData(),
                                 vCle.value().toUtf8().toPercentEncoding().constData());
                std::fprintf(stderr, "  --\n");
            }
            QFile vFichier(vChemin);
            if (vFichier.open(QIODevice::ReadOnly))
                std::fprintf(stderr, "file now: %s\n", vFichier.readAll().toPercentEncoding().constData());
        }
        EXIGE(vApres == vAvant.at(i));
    }
    return 0;
}
