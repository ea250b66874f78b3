#include "FiltresLogiciels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(TEtatBoutonLogiciel)

namespace {

const TTextesEtats ETATS{QStringLiteral("Mises à jour"), QStringLiteral("Nouveautés")};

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

private:
    QTemporaryDir FProgrammes;
};

void TestFiltresLogiciels::initTestCase()
{
    QVERIFY(FProgrammes.isValid());
    qputenv("ZELVO_PROGRAM_FILES", FProgrammes.path().toUtf8());
}

void TestFiltresLogiciels::ajouteOuSupprime_data()
{
    QTest::addColumn<QStringList>("avant");
    QTest::addColumn<QString>("filtre");
    QTest::addColumn<QStringList>("apres");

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

    const QString vRelatif = QStringLiteral("Zelvo\\Test\\%1").arg(QTest::currentDataTag());
    const QString vChemin = FProgrammes.filePath(QStringLiteral("Zelvo/Test/%1").arg(QTest::currentDataTag()));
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
    QCOMPARE(vEtat.versionAffichee(vLogiciel),
             versionInstallee.isEmpty() ? QStringLiteral("2.1.0.0") : QString(versionInstallee));
}

QTEST_GUILESS_MAIN(TestFiltresLogiciels)
#include "tst_filtreslogiciels.moc"
