// Times what the main window does at each of its shows with the translation tables: empty the
// lists, read the shipped tables, collect the texts of all the program's windows and merge them
// (then, at the first show only, fill the messages and translate the controls). Once with the
// windows as they are, once with a thousand more labels and their rows, to see the margin.
#include "FenetresDuProgramme.h"
#include "RegistreFenetres.h"
#include "Translation.h"
#include "Utilitaires.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct TMesure {
    double mediane;
    double minimum;
    double maximum;
};

TMesure mesure(int pRepetitions, const std::function<void()> &pAction)
{
    std::vector<double> vMs;
    for (int vIndex = 0; vIndex < pRepetitions; ++vIndex) {
        QElapsedTimer vChrono;
        vChrono.start();
        pAction();
        vMs.push_back(vChrono.nsecsElapsed() / 1e6);
    }
    std::sort(vMs.begin(), vMs.end());
    return {vMs[vMs.size() / 2], vMs.front(), vMs.back()};
}

void affiche(const char *pTitre, const TMesure &pMesure)
{
    std::printf("%s: median %.2f ms, min %.2f ms, max %.2f ms\n", pTitre, pMesure.mediane, pMesure.minimum,
                pMesure.maximum);
}

void mesureUnCas(const char *pCas, const QString &pDossier, int pRepetitions)
{
    TTranslation vTranslation;
    vTranslation.rechargeLesTables(pDossier);
    std::printf("== %s: %zu messages, %zu controls collected from %lld windows\n", pCas, vTranslation.Messages().size(),
                vTranslation.Controls().size(), static_cast<long long>(fenetres::liste().size()));
    affiche("show step (clear, load, collect, synchronise)",
            mesure(pRepetitions, [&] { vTranslation.rechargeLesTables(pDossier); }));
    affiche("first show only (messages, then controls)", mesure(pRepetitions, [&] {
                vTranslation.TranslateLesMessages(LANGUE_ES);
                vTranslation.TranslateLesControls(LANGUE_ES);
            }));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The main window writes its settings when destroyed: never into the real home.
    QTemporaryDir vDossier;
    qputenv("XDG_DATA_HOME", vDossier.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", vDossier.filePath(QStringLiteral("config")).toUtf8());
    qputenv("ZELVO_NETWORK", "offline");
    QApplication vApplication(argc, argv);
    const int vRepetitions = argc > 1 ? std::max(5, atoi(argv[1])) : 200;

    TFenetresDuProgramme vFenetres({});
    const QString vTablesLivrees = getRepertoireApplication() + QStringLiteral("res/traductions/");
    if (!QFile::exists(vTablesLivrees + TTranslation::FICHIER_MESSAGES)) {
        std::fprintf(stderr, "the shipped tables are missing: %s\n", qPrintable(vTablesLivrees));
        return 1;
    }
    mesureUnCas("shipped tables, the program's windows", vTablesLivrees, vRepetitions);

    // A thousand labels more, spread over the pages, each with its row in a copy of the tables.
    TTranslationDonnees vTables;
    vTables.LoadCsv(vTablesLivrees);
    int vNumero = 0;
    for (QWidget *vFenetre : fenetres::liste()) {
        for (int vIndex = 0; vIndex < 70; ++vIndex, ++vNumero) {
            auto *vLabel = new QLabel(QStringLiteral("Texte %1").arg(vNumero), vFenetre);
            vLabel->setObjectName(QStringLiteral("lbTexte%1").arg(vNumero));
            vTables.AddLigneControl(
                {}, vFenetre->objectName() + QLatin1Char('.') + vLabel->objectName() + QStringLiteral(".Text"),
                vLabel->text(), true);
            auto &vLigne = *vTables.Controls().back();
            vLigne.texte(LANGUE_FR) = vLabel->text();
            vLigne.texte(LANGUE_EN) = QStringLiteral("Text %1").arg(vNumero);
            vLigne.texte(LANGUE_ES) = QStringLiteral("Texto %1").arg(vNumero);
        }
    }
    vTables.LoadCsv(vDossier.filePath(QStringLiteral("tables")));
    if (!vTables.SaveCsv()) {
        std::fprintf(stderr, "the enlarged tables could not be written\n");
        return 1;
    }
    mesureUnCas("with 70 more labels in each window and their rows", vDossier.filePath(QStringLiteral("tables")),
                vRepetitions);
    return 0;
}
