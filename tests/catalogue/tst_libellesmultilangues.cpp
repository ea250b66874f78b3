/*
 * Checks the multilingual label helpers with QtTest. It covers resolving a list of language/text
 * entries to the current language, selecting every entry of that language, image captions, Assign
 * copies of images, advantages and labels, and matching trade and function labels to indexes. Each
 * test gets a fresh TEnvironnementCatalogue in init and drops it in cleanup. Tests switch language
 * through the TParametres that environment owns, so the resolvers must read the setting on each
 * call. Data-driven cases pair a _data slot that fills a table with a slot of the same name that
 * fetches its columns by name.
 */
#include "EnvironnementCatalogue.h"
#include "Globaux.h"
#include "LibelleMultilangue.h"
#include "MetiersFonctions.h"
#include "Parametres.h"
#include "Utilitaires.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// "FR:texte|EN:text" gives two entries; a part without a colon is an entry with an empty language.
TListeLibellesMultilangues liste(const QString &pDescription)
{
    TListeLibellesMultilangues vListe;
    // Without this check a null string would still split into one empty part and give one entry
    // with an empty language and text, and the "vide" row expects an empty list instead.
    if (pDescription.isNull())
        return vListe;
    // section(':', 1) keeps everything after the first colon, so "EN:a:b" gives language "EN" and
    // text "a:b".
    for (const QString &vPartie : pDescription.split(QLatin1Char('|')))
        vListe.emplace_back(vPartie.section(QLatin1Char(':'), 0, 0), vPartie.section(QLatin1Char(':'), 1));
    return vListe;
}

} // namespace

// QtTest runs each private slot as a test, and runs init before and cleanup after every one of
// them.
class TestLibellesMultilangues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void resolution_data();
    void resolution();
    void laLangueEstLueACHaqueAppel();
    void sansParametresLaLangueDuSysteme();
    void imageLegendes();
    void imageAssignCopieEnProfondeur();
    void avantageAssign();
    void indexMetier_data();
    void indexMetier();
    void indexFonction_data();
    void indexFonction();

private:
    // Owns the settings that FParametres points into, so FParametres is usable only between init
    // and the matching cleanup.
    std::unique_ptr<TEnvironnementCatalogue> FEnvironnement;
    TParametres *FParametres = nullptr;
};

void TestLibellesMultilangues::init()
{
    FEnvironnement = std::make_unique<TEnvironnementCatalogue>();
    // If this check fails, init returns early with FParametres still unset, and QtTest does not
    // run the test function.
    QVERIFY(FEnvironnement->valide());
    FParametres = &FEnvironnement->parametres();
}

void TestLibellesMultilangues::cleanup()
{
    FEnvironnement.reset();
}

void TestLibellesMultilangues::resolution_data()
{
    QTest::addColumn<QString>("valeur");
    QTest::addColumn<int>("langue");
    QTest::addColumn<QString>("resolu");
    QTest::addColumn<QStringList>("selection");

    // A null value gives an empty list, which resolves to an empty text and an empty selection.
    QTest::newRow("vide") << QString() << int(LANGUE_FR) << "" << QStringList();
    QTest::newRow("fr minuscule, en français")
        << "fr:Bonjour|EN:Hello" << int(LANGUE_FR) << "Bonjour" << QStringList{"Bonjour"};
    QTest::newRow("fr minuscule, en anglais")
        << "fr:Bonjour|EN:Hello" << int(LANGUE_EN) << "Hello" << QStringList{"Hello"};
    // The EN entry exists but is empty, so resolution falls back to the first entry ("Bonjour"),
    // while the selection still returns the empty EN text.
    QTest::newRow("anglais vide: la première") << "FR:Bonjour|EN:" << int(LANGUE_EN) << "Bonjour" << QStringList{""};
    // With no entry in the language, the resolver falls back to the first entry, and the selection
    // is empty.
    QTest::newRow("seulement allemand, en français") << "DE:Hallo" << int(LANGUE_FR) << "Hallo" << QStringList();
    // The fallback is the first entry even when its text is empty: the empty "DE:" wins over the
    // later non-empty "EN:Hello".
    QTest::newRow("première vide, pas de la langue") << "DE:|EN:Hello" << int(LANGUE_ES) << "" << QStringList();
    // With duplicate codes, resolution takes the first match, and the selection keeps every match
    // in list order.
    QTest::newRow("la première occurrence gagne")
        << "EN:One|ES:Uno|EN:Two" << int(LANGUE_EN) << "One" << QStringList{"One", "Two"};
    // "iT" matches LANGUE_IT, so codes are compared without regard to case.
    QTest::newRow("italien, casse mélangée") << "Fr:Bonjour|iT:Ciao" << int(LANGUE_IT) << "Ciao" << QStringList{"Ciao"};
    // "EN " with a trailing space does not match EN: codes are not trimmed, so this falls back to
    // the first entry.
    QTest::newRow("code avec espace") << "FR:Bonjour|EN :Hello" << int(LANGUE_EN) << "Bonjour" << QStringList();
}

void TestLibellesMultilangues::resolution()
{
    QFETCH(QString, valeur);
    QFETCH(int, langue);
    QFETCH(QString, resolu);
    QFETCH(QStringList, selection);

    // Set before building the lists, but the next test shows the language is read at each call
    // anyway.
    FParametres->setLangue(langue);
    QCOMPARE(getLibelleDansLaLangue(liste(valeur)), resolu);
    QCOMPARE(getLibellesDeLaLangue(liste(valeur)), selection);
}

void TestLibellesMultilangues::laLangueEstLueACHaqueAppel()
{
    TImageJson vImage;
    vImage.ajouteLegende(TLibelleMultilangue(QStringLiteral("FR"), QStringLiteral("Écran")));
    vImage.ajouteLegende(TLibelleMultilangue(QStringLiteral("ES"), QStringLiteral("Pantalla")));
    FParametres->setLangue(LANGUE_ES);
    // The same image answers differently once the language changes, so legende() keeps no cached
    // result.
    QCOMPARE(vImage.legende(), QStringLiteral("Pantalla"));
    FParametres->setLangue(LANGUE_FR);
    QCOMPARE(vImage.legende(), QStringLiteral("Écran"));
}

void TestLibellesMultilangues::sansParametresLaLangueDuSysteme()
{
    // The test runs with a Spanish locale: without settings, Spanish is the current language.
    definitSourceCodeLangue({});
    // The empty source passed above detaches the code from FParametres, and the code then comes
    // from the locale.
    QCOMPARE(getCodeLangueCourante(), QStringLiteral("ES"));
    QCOMPARE(getLibelleDansLaLangue(liste(QStringLiteral("FR:Bonjour|ES:Hola"))), QStringLiteral("Hola"));
}

void TestLibellesMultilangues::imageLegendes()
{
    FParametres->setLangue(LANGUE_EN);
    TImageJson vImage;
    // An image with no captions resolves to an empty text rather than failing.
    QCOMPARE(vImage.legende(), QString());
    vImage.setUrl(QStringLiteral("https://exemple/a.png"));
    vImage.ajouteLegende(TLibelleMultilangue(QStringLiteral("FR"), QStringLiteral("Un")));
    vImage.ajouteLegende(TLibelleMultilangue(QStringLiteral("EN"), QStringLiteral("One")));
    vImage.ajouteLegende(TLibelleMultilangue(QStringLiteral("ES"), QStringLiteral("Uno")));
    QCOMPARE(vImage.legende(), QStringLiteral("One"));

    // Removal is by index, and later entries shift down: "Uno" moves from 2 to 1. With EN gone,
    // the caption falls back to the first entry, "Un".
    vImage.supprimeLegende(1);
    QCOMPARE(vImage.legendes().size(), std::size_t(2));
    QCOMPARE(vImage.legendes().at(1).libelle(), QStringLiteral("Uno"));
    QCOMPARE(vImage.legende(), QStringLiteral("Un"));
    // Indexes past the end and negative ones leave the list unchanged.
    vImage.supprimeLegende(5);
    vImage.supprimeLegende(-1);
    QCOMPARE(vImage.legendes().size(), std::size_t(2));
}

void TestLibellesMultilangues::imageAssignCopieEnProfondeur()
{
    TImageJson vSource;
    vSource.setUrl(QStringLiteral("https://exemple/a.png"));
    vSource.ajouteLegende(TLibelleMultilangue(QStringLiteral("FR"), QStringLiteral("Un")));
    TImageJson vCopie;
    vCopie.ajouteLegende(TLibelleMultilangue(QStringLiteral("DE"), QStringLiteral("Alt")));
    // Assign replaces the target's own captions rather than appending: the DE caption is gone and
    // exactly one remains.
    vCopie.Assign(vSource);
    QCOMPARE(vCopie.url(), vSource.url());
    QCOMPARE(vCopie.legendes().size(), std::size_t(1));
    QCOMPARE(vCopie.legendes().front().libelle(), QStringLiteral("Un"));

    // These changes to the source must not reach the copy, which proves the captions were copied
    // and are not shared.
    vSource.ajouteLegende(TLibelleMultilangue(QStringLiteral("EN"), QStringLiteral("One")));
    vSource.supprimeLegende(0);
    vSource.setUrl(QString());
    QCOMPARE(vCopie.url(), QStringLiteral("https://exemple/a.png"));
    QCOMPARE(vCopie.legendes().size(), std::size_t(1));
    QCOMPARE(vCopie.legendes().front().langue(), QStringLiteral("FR"));
}

void TestLibellesMultilangues::avantageAssign()
{
    const TAvantageJson vSource(QStringLiteral("EN"), QStringLiteral("Fast"), QStringLiteral("In minutes."));
    TAvantageJson vCopie;
    vCopie.Assign(vSource);
    QCOMPARE(vCopie.langue(), QStringLiteral("EN"));
    QCOMPARE(vCopie.titre(), QStringLiteral("Fast"));
    QCOMPARE(vCopie.commentaire(), QStringLiteral("In minutes."));
    TLibelleMultilangue vLibelle;
    // A default-built label has both fields empty, so Assign below is what fills it.
    QVERIFY(vLibelle.langue().isEmpty() && vLibelle.libelle().isEmpty());
    vLibelle.Assign(TLibelleMultilangue(QStringLiteral("FR"), QStringLiteral("Oui")));
    QCOMPARE(vLibelle.libelle(), QStringLiteral("Oui"));
}

// The rows show that matching ignores case, accepts English labels, keeps the œ ligature distinct
// from "oe" and does not trim spaces. Empty or unknown labels give -1.
void TestLibellesMultilangues::indexMetier_data()
{
    QTest::addColumn<QString>("libelle");
    QTest::addColumn<int>("index");

    QTest::newRow("architecte") << "Architecte" << 0;
    QTest::newRow("bureau d'études en capitales") << "BUREAU D'ÉTUDES" << 1;
    QTest::newRow("anglais") << "Client" << 10;
    QTest::newRow("anglais minuscules") << "design office" << 1;
    QTest::newRow("ligature") << "Maître d'œuvre" << 9;
    QTest::newRow("ligature en capitales") << "MAÎTRE D'ŒUVRE" << 9;
    // Written with "oe", the label does not match the ligature form, so no ligature folding is
    // done.
    QTest::newRow("sans ligature") << "Maître d'oeuvre" << -1;
    QTest::newRow("hôpital") << "hôpital" << 7;
    QTest::newRow("autre") << "Other" << 12;
    // A single leading space is enough to miss, so callers must trim before the lookup.
    QTest::newRow("espaces autour") << " Architecte" << -1;
    QTest::newRow("vide") << "" << -1;
    QTest::newRow("inconnu") << "Plombier" << -1;
}

void TestLibellesMultilangues::indexMetier()
{
    QFETCH(QString, libelle);
    QFETCH(int, index);
    QCOMPARE(getIndexMetier(libelle), index);
}

void TestLibellesMultilangues::indexFonction_data()
{
    QTest::addColumn<QString>("libelle");
    QTest::addColumn<int>("index");

    QTest::newRow("architecte") << "Architecte" << 2;
    QTest::newRow("acheteur") << "acheteur" << 0;
    QTest::newRow("chargé d'études") << "Chargé d'études" << 4;
    QTest::newRow("anglais") << "OTC vendor" << 12;
    QTest::newRow("ingénieur capitales") << "INGÉNIEUR" << 8;
    QTest::newRow("autre") << "Autre" << 13;
    QTest::newRow("vide") << "" << -1;
    // A label the trade list knows is still -1 here, so the two lookups use separate lists.
    QTest::newRow("métier, pas fonction") << "Installateur" << -1;
}

void TestLibellesMultilangues::indexFonction()
{
    QFETCH(QString, libelle);
    QFETCH(int, index);
    QCOMPARE(getIndexFonction(libelle), index);
}

// Builds a main with a QCoreApplication and no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestLibellesMultilangues)
#include "tst_libellesmultilangues.moc"
