/*
 * Checks the filter rules of the software page as free functions: adding and removing a filter,
 * matching a program on family and state, matching on markets, choosing the button from what is
 * installed, and translating chosen filters into another language. The helpers build single
 * programs and a three-language catalogue. ETATS and ETATS_EN hold the state filter texts, which
 * sit in the same lists as family names. initTestCase points ZELVO_PROGRAM_FILES at a temporary
 * folder, and the button rows fill that folder one row at a time.
 */
#include "FiltresLogiciels.h"
#include "LogicielsJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Needed so TEtatBoutonLogiciel can be a data column and be read back with QFETCH.
Q_DECLARE_METATYPE(TEtatBoutonLogiciel)

namespace {

// The two state filters: miseAJour matches programs with an update, nouveau matches programs
// marked new.
const TTextesEtats ETATS{QStringLiteral("Mises à jour"), QStringLiteral("Nouveautés")};
const TTextesEtats ETATS_EN{QStringLiteral("Updates"), QStringLiteral("New")};

// One value in the languages of pTextes, given as code, text, code, text...
TListeLibellesMultilangues libelles(std::initializer_list<const char *> pTextes)
{
    TListeLibellesMultilangues vLibelles;
    // Walks the list two at a time: {"FR", "Calcul", "EN", "Calculation"} gives (FR, Calcul) and
    // (EN, Calculation).
    for (auto vTexte = pTextes.begin(); vTexte != pTextes.end(); vTexte += 2)
        vLibelles.emplace_back(QString::fromUtf8(*vTexte), QString::fromUtf8(*(vTexte + 1)));
    return vLibelles;
}

// Three programs whose families and markets the feed gives in French, English and Spanish (the
// last one's family lacks Spanish).
std::unique_ptr<TLogicielsJson> catalogueTrilingue()
{
    auto vCatalogue = std::make_unique<TLogicielsJson>(false);
    // Labels are added one by one, so a program's several markets arrive as consecutive runs of
    // FR, EN and ES labels.
    const auto ajoute = [&vCatalogue](const TListeLibellesMultilangues &pFamille,
                                      const TListeLibellesMultilangues &pMarches) {
        auto vLogiciel = std::make_unique<TLogicielJson>();
        for (const TLibelleMultilangue &vFamille : pFamille)
            vLogiciel->ajouteFamille(vFamille);
        for (const TLibelleMultilangue &vMarche : pMarches)
            vLogiciel->ajouteMarche(vMarche);
        vCatalogue->ajouteLogicielJson(std::move(vLogiciel));
    };
    // The first program has two markets. The rows expect Tertiaire to become Commercial in
    // English, not Residential.
    ajoute(libelles({"FR", "Calcul", "EN", "Calculation", "ES", "Cálculo"}),
           libelles({"FR", "Résidentiel", "EN", "Residential", "ES", "Residencial", "FR", "Tertiaire", "EN",
                     "Commercial", "ES", "Terciario"}));
    ajoute(libelles({"FR", "Conception", "EN", "Design", "ES", "Diseño"}),
           libelles({"FR", "Industrie", "EN", "Industry", "ES", "Industria"}));
    // Chantier has no Spanish text, and this program has no markets.
    ajoute(libelles({"FR", "Chantier", "EN", "Site"}), {});
    return vCatalogue;
}

// A desktop program with a French family. An empty family adds none, and an empty pNouveaute
// leaves the program not new; the rows use "new" for new.
TLogicielJson logiciel(const QString &pFamille, const QString &pNouveaute = {})
{
    TLogicielJson vLogiciel;
    vLogiciel.setXiocd(QStringLiteral("ZTEST"));
    vLogiciel.setDestination(QStringLiteral("desktop"));
    vLogiciel.setNouveaute(pNouveaute);
    if (!pFamille.isEmpty())
        vLogiciel.ajouteFamille({QStringLiteral("FR"), pFamille});
    return vLogiciel;
}

} // namespace

// The filter rules of the software page, without windows.
class TestFiltresLogiciels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void ajouteOuSupprime_data();
    void ajouteOuSupprime();
    void familleEtEtat_data();
    void familleEtEtat();
    void marches_data();
    void marches();
    void etatDuBouton_data();
    void etatDuBouton();
    void filtresDansUneAutreLangue_data();
    void filtresDansUneAutreLangue();

private:
    // Stands for the program files folder; etatDuBouton writes installed programs under it.
    QTemporaryDir FProgrammes;
};

void TestFiltresLogiciels::initTestCase()
{
    QVERIFY(FProgrammes.isValid());
    // Set once, before any row asks for the state of an installed program.
    qputenv("ZELVO_PROGRAM_FILES", FProgrammes.path().toUtf8());
}

void TestFiltresLogiciels::ajouteOuSupprime_data()
{
    QTest::addColumn<QStringList>("avant");
    QTest::addColumn<QString>("filtre");
    QTest::addColumn<QStringList>("apres");

    // Each filter is a toggle: present is removed, absent is appended at the end. ALL is left
    // alone. Matching is case-sensitive, so "A" goes in beside "a".
    QTest::newRow("ajouté en fin") << QStringList{"A"} << "B" << QStringList{"A", "B"};
    QTest::newRow("retiré") << QStringList{"A", "B"} << "A" << QStringList{"B"};
    QTest::newRow("ALL ne change rien") << QStringList{"A"} << "ALL" << QStringList{"A"};
    QTest::newRow("casse exacte") << QStringList{"a"} << "A" << QStringList{"a", "A"};
}

void TestFiltresLogiciels::ajouteOuSupprime()
{
    QFETCH(QStringList, avant);
    QFETCH(QString, filtre);
    QFETCH(QStringList, apres);
    ajouteOuSupprimeFiltre(avant, filtre);
    QCOMPARE(avant, apres);
}

void TestFiltresLogiciels::familleEtEtat_data()
{
    QTest::addColumn<QString>("famille");
    QTest::addColumn<QString>("nouveaute");
    QTest::addColumn<bool>("miseAJour");
    QTest::addColumn<QStringList>("filtres");
    QTest::addColumn<bool>("passe");

    // Every filter must match. Family names must match exactly, so "calcul" fails and two families
    // fail. A state filter needs its state: {"Calcul", nouveau} with "new" passes, while
    // {miseAJour, "Calcul"} fails because miseAJour is false.
    QTest::newRow("aucun filtre") << "Calcul"
                                  << "" << false << QStringList{} << true;
    QTest::newRow("sa famille") << "Calcul"
                                << "" << false << QStringList{"Calcul"} << true;
    QTest::newRow("une autre famille") << "Calcul"
                                       << "" << false << QStringList{"Conception"} << false;
    QTest::newRow("famille, casse différente") << "Calcul"
                                               << "" << false << QStringList{"calcul"} << false;
    QTest::newRow("deux familles") << "Calcul"
                                   << "" << false << QStringList{"Calcul", "Conception"} << false;
    QTest::newRow("mise à jour disponible") << "Calcul"
                                            << "" << true << QStringList{ETATS.miseAJour} << true;
    QTest::newRow("pas de mise à jour") << "Calcul"
                                        << "" << false << QStringList{ETATS.miseAJour} << false;
    QTest::newRow("nouveau") << "Calcul"
                             << "new" << false << QStringList{ETATS.nouveau} << true;
    QTest::newRow("pas nouveau") << "Calcul"
                                 << "" << false << QStringList{ETATS.nouveau} << false;
    QTest::newRow("famille et nouveau") << "Calcul"
                                        << "new" << false << QStringList{"Calcul", ETATS.nouveau} << true;
    QTest::newRow("famille et état manquant") << "Calcul"
                                              << "new" << false << QStringList{ETATS.miseAJour, "Calcul"} << false;
    // A program with no family fails any family filter.
    QTest::newRow("sans famille") << ""
                                  << "" << false << QStringList{"Calcul"} << false;
}

void TestFiltresLogiciels::familleEtEtat()
{
    QFETCH(QString, famille);
    QFETCH(QString, nouveaute);
    QFETCH(bool, miseAJour);
    QFETCH(QStringList, filtres);
    QFETCH(bool, passe);
    QCOMPARE(isLogicielInFiltresApplications(logiciel(famille, nouveaute), miseAJour, filtres, ETATS), passe);
}

void TestFiltresLogiciels::marches_data()
{
    QTest::addColumn<QStringList>("marches");
    QTest::addColumn<QStringList>("filtres");
    QTest::addColumn<bool>("passe");

    // Unlike families, case is ignored here. Every filter must be among the markets, and a program
    // with no market fails even with no filter.
    QTest::newRow("sans marché, sans filtre") << QStringList{} << QStringList{} << false;
    QTest::newRow("sans filtre") << QStringList{"Tertiaire"} << QStringList{} << true;
    QTest::newRow("le sien") << QStringList{"Tertiaire", "Industrie"} << QStringList{"Industrie"} << true;
    QTest::newRow("casse ignorée") << QStringList{"Tertiaire"} << QStringList{"tertiaire"} << true;
    QTest::newRow("tous requis") << QStringList{"Tertiaire"} << QStringList{"Tertiaire", "Industrie"} << false;
}

void TestFiltresLogiciels::marches()
{
    QFETCH(QStringList, marches);
    QFETCH(QStringList, filtres);
    QFETCH(bool, passe);
    QCOMPARE(isLogicielInFiltresMarches(marches, filtres), passe);
}

void TestFiltresLogiciels::etatDuBouton_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QByteArray>("versionInstallee");
    QTest::addColumn<bool>("enCours");
    QTest::addColumn<TEtatBoutonLogiciel>("bouton");
    QTest::addColumn<bool>("miseAJour");

    QTest::newRow("non installé") << "desktop" << QByteArray() << false << TEtatBoutonLogiciel::Installer << false;
    QTest::newRow("plus ancien") << "desktop" << QByteArray("2.0.9.9") << false << TEtatBoutonLogiciel::MiseAJour
                                 << true;
    QTest::newRow("à jour") << "desktop" << QByteArray("2.1.0.0") << false << TEtatBoutonLogiciel::Ouvrir << false;
    QTest::newRow("plus récent") << "desktop" << QByteArray("3.0.0.0") << false << TEtatBoutonLogiciel::Ouvrir << false;
    QTest::newRow("en cours d'installation")
        << "desktop" << QByteArray("2.0") << true << TEtatBoutonLogiciel::Installation << true;
    QTest::newRow("application mobile") << "mobile" << QByteArray() << false << TEtatBoutonLogiciel::Ouvrir << false;
    QTest::newRow("outil web") << "web" << QByteArray() << false << TEtatBoutonLogiciel::Ouvrir << false;
}

void TestFiltresLogiciels::etatDuBouton()
{
    QFETCH(QString, destination);
    QFETCH(QByteArray, versionInstallee);
    QFETCH(bool, enCours);
    QFETCH(TEtatBoutonLogiciel, bouton);
    QFETCH(bool, miseAJour);

    // vRelatif is the path the program record carries, with backslashes. vChemin is the same place
    // on disk under FProgrammes. The data tag keeps each row's files apart.
    const QString vRelatif = QStringLiteral("Zelvo\\Test\\%1").arg(QTest::currentDataTag());
    const QString vChemin = FProgrammes.filePath(QStringLiteral("Zelvo/Test/%1").arg(QTest::currentDataTag()));
    // Installed means an empty program file plus a sibling ".version" file holding the version and
    // a newline. A row with no version writes neither file.
    if (!versionInstallee.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(vChemin).absolutePath()));
        QFile vProgramme(vChemin);
        QVERIFY(vProgramme.open(QIODevice::WriteOnly));
        QFile vVersion(vChemin + ".version");
        QVERIFY(vVersion.open(QIODevice::WriteOnly));
        vVersion.write(versionInstallee + "\n");
    }
    TLogicielJson vLogiciel = logiciel(QStringLiteral("Calcul"));
    vLogiciel.setDestination(destination);
    vLogiciel.setDerniereVersion(QStringLiteral("2.1.0.0"));
    vLogiciel.setRepertoireProgramFiles(vRelatif);
    const TEtatLogiciel vEtat = etatDuLogiciel(vLogiciel, enCours);
    QCOMPARE(vEtat.bouton, bouton);
    QCOMPARE(vEtat.miseAJourDisponible, miseAJour);
    // The displayed version is the installed one when there is one, else the latest, 2.1.0.0.
    QCOMPARE(vEtat.versionAffichee(vLogiciel),
             versionInstallee.isEmpty() ? QStringLiteral("2.1.0.0") : QString(versionInstallee));
}

void TestFiltresLogiciels::filtresDansUneAutreLangue_data()
{
    // The state filters are given in French through ETATS, and the markets in French as well.
    QTest::addColumn<QStringList>("familles"); // selected, named in French
    QTest::addColumn<QStringList>("marches");
    QTest::addColumn<QString>("langue");
    QTest::addColumn<QStringList>("famillesApres");
    QTest::addColumn<QStringList>("marchesApres");

    QTest::newRow("anglais") << QStringList{"Calcul"} << QStringList{"Tertiaire"} << "EN" << QStringList{"Calculation"}
                             << QStringList{"Commercial"};
    QTest::newRow("espagnol") << QStringList{"Conception"} << QStringList{"Résidentiel", "Industrie"} << "ES"
                              << QStringList{"Diseño"} << QStringList{"Residencial", "Industria"};
    // The order chosen is kept, and the state texts move from ETATS to ETATS_EN.
    QTest::newRow("états et familles, dans l'ordre choisi")
        << QStringList{ETATS.nouveau, "Conception", ETATS.miseAJour} << QStringList{} << "EN"
        << QStringList{ETATS_EN.nouveau, "Design", ETATS_EN.miseAJour} << QStringList{};
    // The page shows such a family with the feed's first text: so is it named.
    QTest::newRow("famille sans la langue")
        << QStringList{"Chantier"} << QStringList{} << "ES" << QStringList{"Chantier"} << QStringList{};
    // Names that no program in the catalogue carries come back unchanged.
    QTest::newRow("plus dans le catalogue") << QStringList{"Disparue"} << QStringList{"Ailleurs"} << "EN"
                                            << QStringList{"Disparue"} << QStringList{"Ailleurs"};
    QTest::newRow("même langue") << QStringList{"Calcul", ETATS.nouveau} << QStringList{"Tertiaire"} << "FR"
                                 << QStringList{"Calcul", ETATS.nouveau} << QStringList{"Tertiaire"};
}

void TestFiltresLogiciels::filtresDansUneAutreLangue()
{
    QFETCH(QStringList, familles);
    QFETCH(QStringList, marches);
    QFETCH(QString, langue);
    QFETCH(QStringList, famillesApres);
    QFETCH(QStringList, marchesApres);
    const auto vCatalogue = catalogueTrilingue();
    // French keeps ETATS; any other language gets ETATS_EN. The Spanish row has no states, so this
    // choice does not matter there.
    const TTextesEtats vEtatsApres = langue == QLatin1String("FR") ? ETATS : ETATS_EN;
    QCOMPARE(traduitFiltresApplications(*vCatalogue, familles, QStringLiteral("FR"), ETATS, langue, vEtatsApres),
             famillesApres);
    // Markets are translated from French into langue through the same catalogue.
    QCOMPARE(traduitFiltresMarches(*vCatalogue, marches, QStringLiteral("FR"), langue), marchesApres);
}

QTEST_GUILESS_MAIN(TestFiltresLogiciels)
#include "tst_filtreslogiciels.moc"
