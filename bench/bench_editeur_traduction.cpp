// Times the translation editor's two heavy steps: filling its grids when it shows (the shipped
// tables, then 10,000 messages), and the source scan on a folder of generated sources (on a
// worker in the program; timed here directly).
#include "Frm_Translation.h"
#include "ScanSources.h"
#include "TranslationDonnees.h"
#include "Utilitaires.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Times each call of pAction on its own, then sorts the times and prints the element at size/2 as
// the median: with 20 runs that is index 10, the upper of the two middle values. Every caller
// passes at least 3 repetitions, so the vector is never empty.
void mesure(const char *pTitre, int pRepetitions, const std::function<void()> &pAction)
{
    std::vector<double> vMs;
    for (int vIndex = 0; vIndex < pRepetitions; ++vIndex) {
        QElapsedTimer vChrono;
        vChrono.start();
        pAction();
        vMs.push_back(vChrono.nsecsElapsed() / 1e6);
    }
    std::sort(vMs.begin(), vMs.end());
    std::printf("%s: median %.2f ms, min %.2f ms, max %.2f ms\n", pTitre, vMs[vMs.size() / 2], vMs.front(), vMs.back());
}

void mesureLAffichage(const char *pTitre, TTranslationDonnees &pTables, int pRepetitions)
{
    // The editor is built once, outside the timed action, so only affiche and hide are measured,
    // and every run after the first refills the same widget.
    TFrm_Translation vEditeur;
    mesure(pTitre, pRepetitions, [&] {
        vEditeur.affiche(pTables);
        vEditeur.hide();
    });
}

// pNbFichiers sources of 200 lines, one call in ten lines, keys taken among 2,000.
void ecrisDesSources(const QString &pDossier, int pNbFichiers)
{
    for (int vFichier = 0; vFichier < pNbFichiers; ++vFichier) {
        QByteArray vContenu;
        for (int vLigne = 0; vLigne < 200; ++vLigne) {
            if (vLigne % 10 == 0)
                vContenu += "    vTexte = FTranslation->TranslateMessage (\"lb_cle" +
                            QByteArray::number((vFichier * 20 + vLigne / 10) % 2000) + "\");\n";
            else
                vContenu += "    vAutre = calcule(vTexte, " + QByteArray::number(vLigne) + ");\n";
        }
        QFile vSortie(pDossier + QStringLiteral("/source%1.cpp").arg(vFichier));
        if (!vSortie.open(QIODevice::WriteOnly) || vSortie.write(vContenu) != vContenu.size())
            std::fprintf(stderr, "cannot write %s\n", qPrintable(vSortie.fileName()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Defaults to offscreen only when the caller chose no platform, and must come before
    // QApplication, which picks the platform plugin when it is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication vApplication(argc, argv);
    // At least 5 repetitions, 20 without an argument; a non-numeric argument gives atoi 0, hence
    // 5.
    const int vRepetitions = argc > 1 ? std::max(5, atoi(argv[1])) : 20;

    TTranslationDonnees vLivrees;
    vLivrees.LoadCsv(getRepertoireApplication() + QStringLiteral("res/traductions/"));
    std::printf("== shipped tables: %zu messages, %zu controls\n", vLivrees.Messages().size(),
                vLivrees.Controls().size());
    mesureLAffichage("show (grids filled)", vLivrees, vRepetitions);

    TTranslationDonnees vGrandes;
    for (int vIndex = 0; vIndex < 10000; ++vIndex) {
        auto vMessage = std::make_unique<TTranslationLigne>();
        vMessage->id = QStringLiteral("lb_message%1").arg(vIndex);
        for (int vLangue = LANGUE_MIN; vLangue <= LANGUE_MAX; ++vLangue)
            vMessage->texte(vLangue) = QStringLiteral("Texte %1 en %2").arg(vIndex).arg(getCodeLangue(vLangue));
        vGrandes.Messages().push_back(std::move(vMessage));
    }
    std::printf("== 10,000 messages\n");
    // A quarter of the repetitions, at least 3: for example, 20 gives 5.
    mesureLAffichage("show (grids filled)", vGrandes, std::max(3, vRepetitions / 4));

    for (const int vNbFichiers : {100, 1000}) {
        QTemporaryDir vSources;
        ecrisDesSources(vSources.path(), vNbFichiers);
        std::printf("== scan of %d files of 200 lines\n", vNbFichiers);
        std::size_t vNbCles = 0;
        // vNbCles is overwritten by each run, so the printed count is the last scan's.
        mesure("scan", std::max(3, vRepetitions / 4),
               [&] { vNbCles = scanSources::scanneLeDossier(vSources.path()).cles.size(); });
        std::printf("%zu distinct keys\n", vNbCles);
    }
    return 0;
}
