/*
 * Drives the hub's settings page inside a real main window, by clicks, key presses and combo-box
 * choices, and checks what each save leaves behind: saved parameters, the autostart entry, the
 * elevated tasks run, message boxes and the texts the windows show. Each case gets its own
 * temporary folder, which XDG_DATA_HOME and XDG_CONFIG_HOME point at, a params.dat holding
 * language 1 and statusFermer 2, and a fresh set of program windows built by redemarre. The
 * elevated-task handler and the message-box displayer are installed once for the whole run. They
 * record into FTaches and FMessages, which init empties before each case. Cases cover the offered
 * languages, rewriting and removing the autostart entry, a failing task, closing the page, the
 * hub's version comparison, the update zone and the downloaded update checked by its SHA-256.
 */
#include "Applications.h"
#include "BoiteMessage.h"
#include "CaseACocher.h"
#include "Controles.h"
#include "DemarrageAutomatique.h"
#include "Download.h"
#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "Globaux.h"
#include "Interface.h"
#include "LoginUser.h"
#include "LogicielsJson.h"
#include "MainWindow.h"
#include "Parametres.h"
#include "PopupBurger.h"
#include "RunElevatedSupport.h"
#include "ServeurHttpTest.h"
#include "Settings.h"
#include "platform/EntreeDemarrage.h"
#include "GardeFenetres.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QAbstractItemView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace demarrageautomatique;

namespace {
// The hub's path holds a blank, so the autostart entry's exec line must quote it, as in the
// seulementMiniReecritLEntree rows: "\"/opt/Zelvo Hub/zelvo-hub\" mini".
const QString HUB = QStringLiteral("/opt/Zelvo Hub/zelvo-hub");
}

// The settings page in the main window, driven as a user does.
class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void languesProposees_data();
    void languesProposees();
    void langueQuitteeChoisieDeNouveau();
    void seulementLesNewsSansTache();
    void seulementMiniReecritLEntree_data();
    void seulementMiniReecritLEntree();
    void lesDeuxCasesPuisSansMini();
    void enleverDuDemarrage();
    void tacheEchoueeMessageEtBoutonActif();
    void langueAppliqueeAussitot();
    void fermeture_data();
    void fermeture();
    void echapFerme();
    void versionDuHub_data();
    void versionDuHub();
    void zoneMajSelonLeCatalogue();
    void miseAJourTelechargeeVerifieePuisLeHubSeTermine();
    void miseAJourDontLEmpreinteDiffere();
    void captures();

private:
    TfrmSettings *settings() const { return lesFenetres().frmSettings; }
    template <typename T> T *controle(const char *pNom) const { return settings()->fond()->findChild<T *>(pNom); }
    TCaseACocher *cases(const char *pNom) const { return controle<TCaseACocher>(pNom); }
    QPushButton *btEnregistrer() const { return controle<QPushButton>("btEnregistrer"); }
    QComboBox *cbPays() const { return controle<QComboBox>("cbPays"); }
    void clique(QWidget *pControle) const
    {
        QTest::mouseClick(pControle, Qt::LeftButton, {}, pControle->rect().center());
    }
    void coche(const char *pNom) const { clique(cases(pNom)->caseACocher()); }
    void ecritParametres(const QByteArray &pLigne) const;
    // Opens the page and waits for the autostart entry to be read.
    void ouvre() const;
    void enregistreEtAttend() const;
    void redemarre();
    QStringList pagesAffichees() const;
    // With ZELVO_DOSSIER_CAPTURES, a picture of the page and one of the language list opened.
    void capture(const QString &pNom) const;

    std::unique_ptr<QTemporaryDir> FDossier;
    std::unique_ptr<TFenetresDuProgramme> FFenetres;
    QStringList FTaches;
    QStringList FMessages;
    // At -1 the handler runs the task for real through executeTache; any value of 0 or more is
    // returned as the task's exit code without running anything, as
    // tacheEchoueeMessageEtBoutonActif does with 31.
    int FCodeImpose = -1;
    boiteMessage::TAfficheur FAncienAfficheur;
};

void TestSettings::initTestCase()
{
    qputenv("ZELVO_NETWORK", "offline");
    // Every text that would appear in a message box is collected instead, so a case can count the
    // boxes and read their texts.
    FAncienAfficheur =
        boiteMessage::installe([this](boiteMessage::TGenre, const QString &pTexte) { FMessages.append(pTexte); });
    // The real task handler, for a hub installed in a folder with blanks.
    RunElevatedSupport::setTaskHandler([this](const QString &pTache) {
        // Kept in order of running, so a case can check both how many tasks ran and which ones,
        // e.g. {TACHE_LANCEMENT, TACHE_LANCEMENT} after two saves.
        FTaches.append(pTache);
        return FCodeImpose >= 0 ? FCodeImpose : executeTache(pTache, HUB);
    });
}

void TestSettings::ecritParametres(const QByteArray &pLigne) const
{
    // The temporary folder is new in each case and QFile does not create missing parent folders,
    // so the folder is made first.
    QDir().mkpath(FDossier->filePath("data/ZelvoDigitalToolsHub"));
    QFile vFichier(FDossier->filePath("data/ZelvoDigitalToolsHub/params.dat"));
    QVERIFY(vFichier.open(QIODevice::WriteOnly));
    // The line is ended with CR LF.
    vFichier.write(pLigne + "\r\n");
}

void TestSettings::init()
{
    gardeFenetres();
    // A new folder per case, so no parameters, autostart entry or installers carry over from an
    // earlier case or from the machine.
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    // Set before redemarre builds the windows, so they read and write under the temporary folder.
    qputenv("XDG_DATA_HOME", FDossier->filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", FDossier->filePath("config").toUtf8());
    // Starting state of every case: language 1, and statusFermer 2, under which cbMini starts
    // unticked (lesDeuxCasesPuisSansMini relies on it).
    ecritParametres(R"({"langue":1,"statusFermer":2})");
    FTaches.clear();
    FMessages.clear();
    FCodeImpose = -1;
    redemarre();
}

void TestSettings::redemarre()
{
    // The previous windows are destroyed before the new set is constructed, not after.
    FFenetres.reset();
    FFenetres = std::make_unique<TFenetresDuProgramme>(QStringList{});
    lesFenetres().frmMain->show();
    // Cases click and type in the main window, so they need it exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(lesFenetres().frmMain));
}

void TestSettings::cleanup()
{
    // The windows go before the folder they read and write into is removed.
    FFenetres.reset();
    FDossier.reset();
}

void TestSettings::ouvre() const
{
    globaux().interface->afficheFormEnfantSettings();
    QVERIFY(settings()->estPrete());
    // QTRY_VERIFY keeps the event loop turning until the box becomes enabled, or fails after its
    // default timeout.
    QTRY_VERIFY(cases("cbAuLancement")->isEnabled());
}

void TestSettings::enregistreEtAttend() const
{
    // Precondition: the page holds an unsaved change; with none the button is disabled and the
    // case fails here.
    QVERIFY(btEnregistrer()->isEnabled());
    clique(btEnregistrer());
    // Saving may run an elevated task; the case goes on only once the page reports it finished.
    QTRY_VERIFY(!settings()->tacheEnCours());
}

QStringList TestSettings::pagesAffichees() const
{
    QStringList vPages;
    const TFenetres &v = lesFenetres();
    // Only these four windows are looked at, always in this order, so expected lists follow it,
    // e.g. {"frmApplications", "frmSettings"}.
    for (TFenetre *vPage : {static_cast<TFenetre *>(v.frmApplications), static_cast<TFenetre *>(v.frmSettings),
                            static_cast<TFenetre *>(v.frmPopupBurger), static_cast<TFenetre *>(v.frmDownload)}) {
        if (vPage->estPrete())
            vPages.append(vPage->objectName());
    }
    return vPages;
}

void TestSettings::languesProposees_data()
{
    QTest::addColumn<QString>("pays");
    QTest::addColumn<int>("langue");
    QTest::addColumn<QStringList>("liste");
    QTest::addColumn<QString>("choisie");
    QTest::addColumn<int>("langueEnregistree");

    // Every language with complete tables, the country's own first, then English: a language the
    // user left is there to be chosen again.
    const QStringList vFrance{"Français", "English", "Deutsch", "Nederlands", "Español", "Italiano"};
    const QStringList vAnglais{"English", "Français", "Deutsch", "Nederlands", "Español", "Italiano"};
    // Country code 69 with language 1: the French-first list, Français chosen and 1 saved.
    // "Frankreich" with language 2 gives the same list but keeps English, the language already in
    // use.
    QTest::newRow("69") << "69" << 1 << vFrance << "Français" << 1;
    QTest::newRow("France en allemand") << "Frankreich" << 2 << vFrance << "English" << 2;
    QTest::newRow("Espagne en espagnol") << "españa" << 5 << QStringList{"Español", "English",    "Français",
                                                                         "Deutsch", "Nederlands", "Italiano"}
                                         << "Español" << 5;
    QTest::newRow("nom inconnu") << "Atlantide" << 2 << vAnglais << "English" << 2;
    // The list shows the language the hub shows: English for a language without tables.
    QTest::newRow("anglais seul, langue 9 sans tables") << "76" << 9 << vAnglais << "English" << 2;
    // A language without tables is shown as English, and saving stores that shown language, 2, not
    // the 7 that had been set.
    QTest::newRow("France, langue 7 sans tables") << "69" << 7 << vFrance << "English" << 2;
    QTest::newRow("France, langue 3") << "69" << 3 << vFrance << "Deutsch" << 3;
    QTest::newRow("nom inconnu, langue 1") << "Atlantide" << 1 << vAnglais << "Français" << 1;
    QTest::newRow("Allemagne") << "4" << 3
                               << QStringList{"Deutsch", "English", "Français", "Nederlands", "Español", "Italiano"}
                               << "Deutsch" << 3;
    QTest::newRow("Autriche en anglais") << "Austria" << 2 << QStringList{"Deutsch",    "English", "Français",
                                                                          "Nederlands", "Español", "Italiano"}
                                         << "English" << 2;
    QTest::newRow("Italie") << "109" << 6
                            << QStringList{"Italiano", "English", "Français", "Deutsch", "Nederlands", "Español"}
                            << "Italiano" << 6;
    QTest::newRow("Pays-Bas") << "162" << 4
                              << QStringList{"Nederlands", "English", "Français", "Deutsch", "Español", "Italiano"}
                              << "Nederlands" << 4;
}

void TestSettings::languesProposees()
{
    QFETCH(QString, pays);
    QFETCH(int, langue);
    QFETCH(QStringList, liste);
    QFETCH(QString, choisie);
    QFETCH(int, langueEnregistree);

    // Set before the page opens, since opening is when the list is built from the country and the
    // language.
    globaux().loginUser->clientLocal()->Pays = pays;
    globaux().parametres->setLangue(langue);
    ouvre();
    QStringList vListe;
    for (int vIndex = 0; vIndex < cbPays()->count(); ++vIndex)
        vListe.append(cbPays()->itemText(vIndex));
    QCOMPARE(vListe, liste);
    QCOMPARE(cbPays()->currentText(), choisie);

    // Saving needs a change; ticking the news box is one that starts no elevated task.
    coche("cbAfficherNews");
    enregistreEtAttend();
    QCOMPARE(globaux().parametres->langue(), langueEnregistree);
    QFile vFichier(TParametres::cheminFichier());
    QVERIFY(vFichier.open(QIODevice::ReadOnly));
    // The file is read back too, so the language is known to reach disk and not only memory.
    QVERIFY(vFichier.readAll().contains(QStringLiteral(R"("langue":%1)").arg(langueEnregistree).toUtf8()));
}

void TestSettings::seulementLesNewsSansTache()
{
    ouvre();
    // Freshly opened with nothing changed, there is nothing to save.
    QVERIFY(!btEnregistrer()->isEnabled());
    QVERIFY(cases("cbAfficherNews")->isChecked());
    coche("cbAfficherNews");
    QVERIFY(btEnregistrer()->isEnabled());
    enregistreEtAttend();
    // A change to the news alone runs no task and leaves no autostart entry behind.
    QCOMPARE(FTaches, QStringList{});
    QVERIFY(!btEnregistrer()->isEnabled());
    QVERIFY(!globaux().parametres->afficherNews());
    QFile vFichier(TParametres::cheminFichier());
    QVERIFY(vFichier.open(QIODevice::ReadOnly));
    QVERIFY(vFichier.readAll().contains(R"("afficherNews":false)"));
    QVERIFY(!plateforme::entreeDemarrageExiste());
}

void TestSettings::seulementMiniReecritLEntree_data()
{
    QTest::addColumn<int>("statusFermer");
    QTest::addColumn<QString>("exec");
    QTest::newRow("mini coché") << 2 << "\"" + HUB + "\" mini";
    QTest::newRow("mini décoché") << 1 << "\"" + HUB + "\"";
}

void TestSettings::seulementMiniReecritLEntree()
{
    QFETCH(int, statusFermer);
    QFETCH(QString, exec);

    globaux().parametres->setStatusFermer(statusFermer);
    // The entry is written to agree with statusFermer (with "mini" when it is 1), so the page
    // opens with both boxes matching the machine.
    QVERIFY(plateforme::ecritEntreeDemarrage(HUB, statusFermer == 1 ? QStringList{"mini"} : QStringList{}).ok());
    ouvre();
    QVERIFY(cases("cbAuLancement")->isChecked());
    QCOMPARE(cases("cbMini")->isChecked(), statusFermer == 1);
    coche("cbMini");
    enregistreEtAttend();
    // One TACHE_LANCEMENT task rewrites the entry, whose exec line is compared with HUB quoted.
    QCOMPARE(FTaches, QStringList{TACHE_LANCEMENT});
    QCOMPARE(plateforme::execEntreeDemarrage(), std::optional<QString>(exec));
    QVERIFY(!btEnregistrer()->isEnabled());
    // The mini choice is saved by flipping statusFermer between 1 and 2.
    QCOMPARE(globaux().parametres->statusFermer(), statusFermer == 1 ? 2 : 1);
}

void TestSettings::lesDeuxCasesPuisSansMini()
{
    ouvre();
    QVERIFY(!cases("cbAuLancement")->isChecked());
    QVERIFY(!cases("cbMini")->isChecked());
    coche("cbAuLancement");
    coche("cbMini");
    enregistreEtAttend();
    QVERIFY(plateforme::execEntreeDemarrage()->endsWith(" mini"));
    // argumentsExec splits the exec line back; the quoted HUB stays one argument despite its
    // blank.
    QCOMPARE(plateforme::argumentsExec(*plateforme::execEntreeDemarrage()), (QStringList{HUB, "mini"}));

    coche("cbMini");
    enregistreEtAttend();
    QCOMPARE(plateforme::argumentsExec(*plateforme::execEntreeDemarrage()), QStringList{HUB});
    // Each save that changes the autostart choice runs its own task.
    QCOMPARE(FTaches, (QStringList{TACHE_LANCEMENT, TACHE_LANCEMENT}));
}

void TestSettings::enleverDuDemarrage()
{
    QVERIFY(plateforme::ecritEntreeDemarrage(HUB, {}).ok());
    ouvre();
    QVERIFY(cases("cbAuLancement")->isChecked());
    // A click on the text ticks the box as well.
    clique(cases("cbAuLancement")->findChild<TTexte *>());
    QVERIFY(!cases("cbAuLancement")->isChecked());
    enregistreEtAttend();
    QCOMPARE(FTaches, QStringList{TACHE_ENLEVER});
    QVERIFY(!plateforme::entreeDemarrageExiste());
}

void TestSettings::tacheEchoueeMessageEtBoutonActif()
{
    // The task "fails" with exit code 31, without touching the machine.
    FCodeImpose = 31;
    ouvre();
    // Items are found by their data, the language number: 2 is English, as checked by langue()
    // below.
    cbPays()->setCurrentIndex(cbPays()->findData(2));
    coche("cbAuLancement");
    enregistreEtAttend();
    // The steps before the task stay done: language applied, settings saved.
    QCOMPARE(FMessages.size(), 1);
    // The message names the exit code, and its %1 placeholder has been filled in.
    QVERIFY2(FMessages.first().contains("31"), qPrintable(FMessages.first()));
    QVERIFY(!FMessages.first().contains("%1"));
    QVERIFY(btEnregistrer()->isEnabled());
    QCOMPARE(globaux().parametres->langue(), 2);
    // The main window already shows its English texts, though the task failed.
    QCOMPARE(lesFenetres().frmMain->findChild<TTexte *>("btApplications")->text(), "Software");
    QVERIFY(!plateforme::entreeDemarrageExiste());

    // The choice is still unsaved: saving again runs the task again.
    FCodeImpose = -1;
    enregistreEtAttend();
    QCOMPARE(FTaches, (QStringList{TACHE_LANCEMENT, TACHE_LANCEMENT}));
    // The retried task runs for real and the entry now exists; FMessages keeps its single earlier
    // text, so no new box appeared.
    QVERIFY(plateforme::entreeDemarrageExiste());
    QVERIFY(!btEnregistrer()->isEnabled());
    QCOMPARE(FMessages.size(), 1);
}

// A French account that left Español for English finds Español in the list again, and
// choosing it shows the hub in Spanish.
void TestSettings::langueQuitteeChoisieDeNouveau()
{
    globaux().loginUser->clientLocal()->Pays = "69";
    globaux().parametres->setLangue(5);
    ouvre();
    cbPays()->setCurrentIndex(cbPays()->findData(2));
    // setCurrentIndex does not emit QComboBox::activated, which Qt sends only on a user's choice,
    // so the signal is emitted by hand as a click in the list would.
    Q_EMIT cbPays()->activated(cbPays()->currentIndex());
    enregistreEtAttend();
    QCOMPARE(globaux().parametres->langue(), 2);
    // Rebuilds the page as opening it would, now that the language is 2, to check Español is still
    // offered.
    lesFenetres().frmSettings->initForm();
    const int vEspagnol = cbPays()->findData(5);
    QVERIFY2(vEspagnol >= 0, "Español is no longer offered");
    QCOMPARE(cbPays()->itemText(vEspagnol), "Español");
    capture(QStringLiteral("langues"));
    cbPays()->setCurrentIndex(vEspagnol);
    Q_EMIT cbPays()->activated(vEspagnol);
    enregistreEtAttend();
    QCOMPARE(globaux().parametres->langue(), 5);
    QCOMPARE(lesFenetres().frmMain->findChild<TTexte *>("btApplications")->text(), "Programas");
}

void TestSettings::langueAppliqueeAussitot()
{
    // With country 61 and language 2 the page opens on English; choosing Spanish must change the
    // texts once saved, without reopening anything.
    globaux().loginUser->clientLocal()->Pays = "61";
    globaux().parametres->setLangue(2);
    ouvre();
    QCOMPARE(cbPays()->currentText(), "English");
    cbPays()->setCurrentIndex(cbPays()->findData(5));
    Q_EMIT cbPays()->activated(cbPays()->currentIndex());
    enregistreEtAttend();
    QCOMPARE(lesFenetres().frmMain->findChild<TTexte *>("btApplications")->text(), "Programas");
    // The settings page's own texts change as well as the main window's.
    QCOMPARE(controle<QPushButton>("btEnregistrer")->text(), "Guardar la configuración");
    QCOMPARE(globaux().parametres->langue(), 5);
}

void TestSettings::fermeture_data()
{
    QTest::addColumn<bool>("parLeMenu");
    QTest::addColumn<QStringList>("apres");
    // Opened through the navigation, over an empty body: closing opens the software page.
    QTest::newRow("corps vide") << false << QStringList{"frmApplications"};
    // Opened from the menu over the software page: it stays behind.
    QTest::newRow("par le menu") << true << QStringList{"frmApplications"};
}

void TestSettings::fermeture()
{
    QFETCH(bool, parLeMenu);
    QFETCH(QStringList, apres);

    if (parLeMenu) {
        // Through the menu: the home image opens the burger pop-up, whose settings entry opens the
        // page over the software page.
        clique(lesFenetres().frmMain->findChild<QWidget *>("imgHome"));
        clique(lesFenetres().frmPopupBurger->fond()->findChild<QWidget *>("lyParametre"));
        QCOMPARE(pagesAffichees(), (QStringList{"frmApplications", "frmSettings"}));
    } else {
        TCalque vEmetteur;
        vEmetteur.setTag(4);
        globaux().interface->selectLayoutFromMain(&vEmetteur);
        QCOMPARE(pagesAffichees(), QStringList{"frmSettings"});
    }
    clique(controle<QWidget>("imgClose"));
    // Both ways of opening end with only the software page shown.
    QCOMPARE(pagesAffichees(), apres);
}

void TestSettings::echapFerme()
{
    QWidget *vMain = lesFenetres().frmMain;
    vMain->activateWindow();
    // The main window is made active first; the Escape is then sent to a box inside the page, and
    // closing leaves only the software page.
    QVERIFY(QTest::qWaitForWindowActive(vMain));
    ouvre();
    QTest::keyClick(cases("cbMini")->caseACocher(), Qt::Key_Escape);
    QCOMPARE(pagesAffichees(), QStringList{"frmApplications"});
}

void TestSettings::versionDuHub_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("miseAJour");
    QTest::newRow("2.0.1.0 contre 2.0.0.12") << "2.0.1.0"
                                             << "2.0.0.12" << true;
    QTest::newRow("égales") << "2.0.1.0"
                            << "2.0.1.0" << false;
    QTest::newRow("plus ancienne") << "2.0.0.12"
                                   << "2.0.1.0" << false;
    QTest::newRow("exécutable sans version") << "1.0.0.0"
                                             << "0.0.0.0" << true;
    QTest::newRow("catalogue sans version") << ""
                                            << "0.0.0.0" << false;
}

void TestSettings::versionDuHub()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, executable);
    QFETCH(bool, miseAJour);
    // The two-string form of the comparison, with no window or catalogue involved.
    QCOMPARE(TInterface::estCeQueOrlimoDoitSeMettreAJour(catalogue, executable), miseAJour);
}

void TestSettings::zoneMajSelonLeCatalogue()
{
    TfrmPopupBurger *vBurger = lesFenetres().frmPopupBurger;
    // isVisibleTo is used rather than isVisible, since the page itself need not be shown for the
    // zone's own state to be read.
    QVERIFY(!settings()->lyZoneMaj()->isVisibleTo(settings()->fond()));
    globaux().logicielsJson->setDerniereVersion("999.0.0.0");
    // preInitForm reads the catalogue again; the zone and the burger's marker follow the new
    // version only after it.
    lesFenetres().frmMain->preInitForm();
    QVERIFY(globaux().interface->estCeQueOrlimoDoitSeMettreAJour());
    QVERIFY(settings()->lyZoneMaj()->isVisibleTo(settings()->fond()));
    QVERIFY(vBurger->shapeMaj()->isVisibleTo(vBurger->fond()));

    // The card grows by the zone's height.
    ouvre();
    QCoreApplication::processEvents();
    // Measured after processEvents, once the layout has taken the zone into account.
    const int vAvecZone = controle<QWidget>("lyCardSettings")->height();
    globaux().logicielsJson->setDerniereVersion("0.0.0.1");
    lesFenetres().frmMain->preInitForm();
    QVERIFY(!settings()->lyZoneMaj()->isVisibleTo(settings()->fond()));
    QVERIFY(!vBurger->shapeMaj()->isVisibleTo(vBurger->fond()));
    ouvre();
    QCoreApplication::processEvents();
    // Without the zone the card must be more than 60 pixels shorter.
    QVERIFY(controle<QWidget>("lyCardSettings")->height() < vAvecZone - 60);
}

void TestSettings::miseAJourTelechargeeVerifieePuisLeHubSeTermine()
{
    TServeurHttpTest vServeur;
    QVERIFY(vServeur.demarre());
    // The installer writes its working directory into a file there, so the file's place shows
    // which folder it ran in.
    const QByteArray vInstallateur = "#!/bin/sh\npwd > hub-installe.txt\n";
    vServeur.ajoute("/setup-hub.sh", TServeurHttpTest::reponse(200, vInstallateur));
    TLogicielsJson *vCatalogue = globaux().logicielsJson;
    vCatalogue->setNom("Zelvo Digital Tools Hub");
    vCatalogue->setDerniereVersion("999.0.0.0");
    vCatalogue->setUrlDeTelechargement(vServeur.url("/setup-hub.sh").toString());
    // The catalogue's SHA-256 is the served script's own, so the downloaded file passes the check.
    vCatalogue->setSha256(
        QString::fromLatin1(QCryptographicHash::hash(vInstallateur, QCryptographicHash::Sha256).toHex()));
    lesFenetres().frmMain->preInitForm();
    ouvre();

    clique(controle<QPushButton>("btInstallerLaMiseAJour"));
    TfrmDownload *vDownload = lesFenetres().frmDownload;
    QVERIFY(vDownload->estPrete());
    // The download window takes the hub itself as its software, with the catalogue's fingerprint.
    QCOMPARE(vDownload->logiciel().xiocd, QString("ZELVOORLIMO"));
    QCOMPARE(vDownload->logiciel().sha256, vCatalogue->sha256());
    QTRY_VERIFY(vDownload->fond()->findChild<QWidget *>("lyTermine")->isVisible());

    auto *vButton2 = vDownload->fond()->findChild<QPushButton *>("Button2");
    // The click is posted with a zero timer so it runs inside the exec below; the five-second
    // timer ends that loop with 1 if the hub does not end it.
    QTimer::singleShot(0, this, [this, vButton2] { clique(vButton2); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    // The installer starts, then the hub ends: it is the installer that replaces it.
    QCOMPARE(QCoreApplication::exec(), 0);
    // The installer may still be running, so its file is awaited, in the installeurs folder under
    // the temporary data folder.
    QTRY_VERIFY(QFile::exists(FDossier->filePath("data/ZelvoDigitalToolsHub/installeurs/hub-installe.txt")));
}

void TestSettings::miseAJourDontLEmpreinteDiffere()
{
    TServeurHttpTest vServeur;
    QVERIFY(vServeur.demarre());
    vServeur.ajoute("/setup-hub.sh", TServeurHttpTest::reponse(200, "#!/bin/sh\ntouch altere.txt\n"));
    TLogicielsJson *vCatalogue = globaux().logicielsJson;
    vCatalogue->setDerniereVersion("999.0.0.0");
    vCatalogue->setUrlDeTelechargement(vServeur.url("/setup-hub.sh").toString());
    // A fingerprint that differs from the served script's, so the downloaded file fails the check.
    vCatalogue->setSha256(QString(64, QLatin1Char('0')));
    lesFenetres().frmMain->preInitForm();
    ouvre();
    clique(controle<QPushButton>("btInstallerLaMiseAJour"));
    TfrmDownload *vDownload = lesFenetres().frmDownload;
    // Nothing to install: the window only closes, and the settings page is there again.
    auto *vBtAnnuler = vDownload->fond()->findChild<QPushButton *>("btAnnuler");
    // Waits until the transfer is over, whatever its outcome.
    QTRY_VERIFY(!vDownload->transfert().enCours());
    QVERIFY(!vDownload->fond()->findChild<QWidget *>("lyTermine")->isVisible());
    // The file that failed its check is not kept among the installers, and lyTermine, the finished
    // state, never shows.
    QVERIFY(!QFile::exists(FDossier->filePath("data/ZelvoDigitalToolsHub/installeurs/setup-hub.sh")));
    clique(vBtAnnuler);
    // Closing the download window brings back the settings page over the software page.
    QCOMPARE(pagesAffichees(), (QStringList{"frmApplications", "frmSettings"}));
}

void TestSettings::capture(const QString &pNom) const
{
    const QString vCaptures = qEnvironmentVariable("ZELVO_DOSSIER_CAPTURES");
    if (vCaptures.isEmpty())
        return;
    // As the user sees it: the autostart entry read, the page laid out for its texts.
    QTRY_VERIFY(cases("cbAuLancement")->isEnabled());
    // Lets pending layout and painting run so the picture shows the final page.
    QCoreApplication::processEvents();
    QVERIFY(lesFenetres().frmMain->grab().save(QStringLiteral("%1/parametres-%2.png").arg(vCaptures, pNom)));
    // The language list opens in its own pop-up window, so that window is grabbed apart from the
    // main one.
    cbPays()->showPopup();
    QTRY_VERIFY(cbPays()->view()->isVisible());
    QVERIFY(cbPays()->view()->window()->grab().save(QStringLiteral("%1/parametres-%2-liste.png").arg(vCaptures, pNom)));
    cbPays()->hidePopup();
    // The list is closed and awaited hidden, so the rest of the case does not find it open.
    QTRY_VERIFY(!cbPays()->view()->isVisible());
}

void TestSettings::captures()
{
    // ZELVO_DOSSIER_CAPTURES=<folder> keeps a picture of the page with and without the update zone.
    const QString vCaptures = qEnvironmentVariable("ZELVO_DOSSIER_CAPTURES");
    for (const bool vZone : {false, true}) {
        globaux().logicielsJson->setDerniereVersion(vZone ? "999.0.0.0" : "");
        lesFenetres().frmMain->preInitForm();
        ouvre();
        QCoreApplication::processEvents();
        if (!vCaptures.isEmpty())
            lesFenetres().frmMain->grab().save(
                QStringLiteral("%1/parametres-%2.png").arg(vCaptures, vZone ? "avec-maj" : "sans-maj"));
        // Everything fits: the card within the window, every button its text.
        const QRect vCarte = controle<QWidget>("lyCardSettings")->geometry();
        // The card must lie wholly inside the page in both states.
        QVERIFY(settings()->fond()->rect().contains(vCarte));
        const auto vBoutons = settings()->fond()->findChildren<QPushButton *>();
        for (QPushButton *vBouton : vBoutons) {
            // Only visible buttons are checked; each must be at least as wide as its text's
            // horizontal advance in its own font.
            if (vBouton->isVisible())
                QVERIFY2(vBouton->width() >= vBouton->fontMetrics().horizontalAdvance(vBouton->text()),
                         qPrintable(vBouton->objectName()));
        }
    }
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
