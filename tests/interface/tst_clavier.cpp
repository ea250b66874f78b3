#include "Controles.h"
#include "Fenetre.h"
#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "Globaux.h"
#include "Interface.h"
#include "MainWindow.h"
#include "PopupUser.h"
#include "Quitter.h"
#include "Settings.h"
#include "RegistreFenetres.h"
#include "GardeFenetres.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// Every window of the hub from the keyboard, and as assistive tools describe it.
class TestClavier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void toutControleFocalisableANom();
    void tabAtteintLesBoutonsDuMenu();
    void entreeActiveLeBoutonFocalise_data();
    void entreeActiveLeBoutonFocalise();
    void echapFermeLesPopups_data();
    void echapFermeLesPopups();
    void echapDuDialogueQuitterEstAnnuler();
    void laPopupPrendEtRendLeFocus();
    void tabResteDansLaPopup();
    void tailleMinimaleLisible();

private:
    TfrmMain *main() const { return lesFenetres().frmMain; }
    QStringList pagesAffichees() const;
    QWidget *dansLaFenetre(const QString &pNom) const;
    // The controls Tab visits from the current focus, in order, once round.
    QList<QWidget *> tourDuTab(int pMaximum = 80) const;

    std::unique_ptr<QTemporaryDir> FDossier;
    std::unique_ptr<TFenetresDuProgramme> FFenetres;
};

void TestClavier::initTestCase()
{
    qputenv("ZELVO_NETWORK", "offline");
}

void TestClavier::init()
{
    gardeFenetres();
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    qputenv("XDG_DATA_HOME", FDossier->path().toUtf8());
    QDir().mkpath(FDossier->filePath("ZelvoDigitalToolsHub"));
    QFile vParametres(FDossier->filePath("ZelvoDigitalToolsHub/params.dat"));
    QVERIFY(vParametres.open(QIODevice::WriteOnly));
    vParametres.write(R"({"langue":1,"statusFermer":1})"
                      "\r\n");
    vParametres.close();

    FFenetres = std::make_unique<TFenetresDuProgramme>(QStringList{});
    // The settings page, still empty, gets a content as it will have, so that it opens.
    new QLabel(QStringLiteral("page"), lesFenetres().frmSettings->fond());
    main()->show();
    QVERIFY(QTest::qWaitForWindowExposed(main()));
    main()->activateWindow();
    QTRY_VERIFY(QApplication::activeWindow() == main());
}

void TestClavier::cleanup()
{
    FFenetres.reset();
    FDossier.reset();
}

QStringList TestClavier::pagesAffichees() const
{
    QStringList vPages;
    const auto vListe = fenetres::liste();
    for (QWidget *vFenetre : vListe) {
        if (auto *vPage = qobject_cast<TFenetre *>(vFenetre); vPage && vPage->estPrete())
            vPages.append(vPage->objectName());
    }
    return vPages;
}

QWidget *TestClavier::dansLaFenetre(const QString &pNom) const
{
    return main()->findChild<QWidget *>(pNom);
}

QList<QWidget *> TestClavier::tourDuTab(int pMaximum) const
{
    QList<QWidget *> vVisites;
    for (int i = 0; i < pMaximum; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main(), Qt::Key_Tab);
        QWidget *vFocus = QApplication::focusWidget();
        if (!vFocus || vVisites.contains(vFocus))
            break;
        vVisites.append(vFocus);
    }
    return vVisites;
}

void TestClavier::toutControleFocalisableANom()
{
    // Every window of the program, its panel included wherever it is lent, and the sign-in windows.
    QSet<QWidget *> vControles;
    const auto vAjoute = [&vControles](QWidget *pRacine) {
        if (!pRacine)
            return;
        vControles.insert(pRacine);
        const auto vEnfants = pRacine->findChildren<QWidget *>();
        for (QWidget *vEnfant : vEnfants)
            vControles.insert(vEnfant);
    };
    for (const auto &vFenetre : FFenetres->fenetres) {
        // Each page as it is before it shows.
        if (auto *vPage = qobject_cast<TFenetre *>(vFenetre.get()))
            vPage->initForm();
        vAjoute(vFenetre.get());
        if (auto *vPage = qobject_cast<TFenetre *>(vFenetre.get()))
            vAjoute(vPage->fond());
    }
    const auto vHauts = QApplication::topLevelWidgets();
    for (QWidget *vHaut : vHauts)
        vAjoute(vHaut);

    QStringList vSansNom;
    int vFocalisables = 0;
    for (QWidget *vControle : std::as_const(vControles)) {
        // A combo box's open list lives in its own pop-up, described by its items.
        if (!(vControle->focusPolicy() & Qt::TabFocus) || vControle->isWindow() ||
            vControle->window()->windowType() == Qt::Popup)
            continue;
        ++vFocalisables;
        QAccessibleInterface *vDescription = QAccessible::queryAccessibleInterface(vControle);
        if (!vDescription || vDescription->text(QAccessible::Name).trimmed().isEmpty())
            vSansNom.append(QStringLiteral("%1 (%2 in %3)")
                                .arg(vControle->objectName(), QString::fromLatin1(vControle->metaObject()->className()),
                                     vControle->window()->objectName()));
    }
    vSansNom.sort();
    if (!vSansNom.isEmpty())
        qWarning() << vSansNom;
    QVERIFY2(vSansNom.isEmpty(), qPrintable(vSansNom.join(QStringLiteral(", "))));
    // The walk did meet the hub's buttons.
    QVERIFY(vFocalisables > 30);
}

void TestClavier::tabAtteintLesBoutonsDuMenu()
{
    const QList<QWidget *> vVisites = tourDuTab();
    for (const char *vNom : {"imgHome", "lyHome", "lyUser", "btApplications", "btProjets"})
        QVERIFY2(vVisites.contains(dansLaFenetre(QString::fromLatin1(vNom))), vNom);
    // The header first, left to right, then the menu.
    QVERIFY(vVisites.indexOf(dansLaFenetre("imgHome")) < vVisites.indexOf(dansLaFenetre("lyUser")));
    QVERIFY(vVisites.indexOf(dansLaFenetre("lyUser")) < vVisites.indexOf(dansLaFenetre("btApplications")));
    QVERIFY(vVisites.indexOf(dansLaFenetre("btApplications")) < vVisites.indexOf(dansLaFenetre("btProjets")));
    // The focused control shows it.
    auto *vAnneau = QApplication::focusWidget()->parentWidget()->findChild<QWidget *>(
        QStringLiteral("zelvoAnneauFocus"), Qt::FindDirectChildrenOnly);
    QVERIFY(vAnneau && vAnneau->isVisible());
}

void TestClavier::entreeActiveLeBoutonFocalise_data()
{
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<int>("touche");
    QTest::addColumn<QStringList>("pages");
    QTest::newRow("Projets, Return") << "btProjets" << int(Qt::Key_Return) << QStringList{"frmProjets"};
    QTest::newRow("Logiciels, Space") << "btApplications" << int(Qt::Key_Space) << QStringList{"frmApplications"};
    QTest::newRow("burger, Enter") << "imgHome" << int(Qt::Key_Enter)
                                   << QStringList{"frmApplications", "frmPopupBurger"};
    QTest::newRow("user, Return") << "lyUser" << int(Qt::Key_Return) << QStringList{"frmApplications", "frmPopupUser"};
}

void TestClavier::entreeActiveLeBoutonFocalise()
{
    QFETCH(QString, bouton);
    QFETCH(int, touche);
    QFETCH(QStringList, pages);
    globaux().interface->selectLayoutFromMain(dansLaFenetre("btApplications"));
    QWidget *vBouton = nullptr;
    const QList<QWidget *> vVisites = tourDuTab();
    for (QWidget *vVisite : vVisites) {
        if (vVisite->objectName() == bouton)
            vBouton = vVisite;
    }
    QVERIFY(vBouton);
    vBouton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(vBouton, Qt::Key(touche), touche == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(pagesAffichees(), pages);
}

void TestClavier::echapFermeLesPopups_data()
{
    QTest::addColumn<QString>("popup");
    QTest::newRow("burger") << "frmPopupBurger";
    QTest::newRow("user") << "frmPopupUser";
    QTest::newRow("settings") << "frmSettings";
    QTest::newRow("quit") << "frmQuitter";
}

void TestClavier::echapFermeLesPopups()
{
    QFETCH(QString, popup);
    TInterface *vInterface = globaux().interface;
    const std::map<QString, std::function<void()>> vOuvre{
        {"frmPopupBurger", [vInterface] { vInterface->afficheFormPopupBurger(); }},
        {"frmPopupUser", [vInterface] { vInterface->afficheFormPopupUser(); }},
        {"frmSettings", [vInterface] { vInterface->afficheFormEnfantSettings(); }},
        {"frmQuitter", [vInterface] { vInterface->afficheFormQuitter(); }},
    };
    vOuvre.at(popup)();
    QVERIFY(pagesAffichees().contains(popup));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main(), Qt::Key_Escape);
    QVERIFY(!pagesAffichees().contains(popup));
    // The page below stays; a second Escape has nothing left to close.
    QVERIFY(pagesAffichees().contains("frmApplications"));
    QVERIFY(!vInterface->fermeLaFenetreDeDevant());
}

void TestClavier::echapDuDialogueQuitterEstAnnuler()
{
    // Two pop-ups one over the other: Escape closes the one in front only.
    globaux().interface->afficheFormPopupBurger();
    globaux().interface->afficheFormQuitter();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(pagesAffichees(), (QStringList{"frmApplications", "frmPopupBurger"}));
    // "Annuler": the hub neither quits nor hides.
    QVERIFY(main()->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(pagesAffichees(), QStringList{"frmApplications"});
}

void TestClavier::laPopupPrendEtRendLeFocus()
{
    QWidget *vUser = dansLaFenetre("lyUser");
    vUser->setFocus(Qt::TabFocusReason);
    QTest::keyClick(vUser, Qt::Key_Return);
    TFenetre *vPopup = lesFenetres().frmPopupUser;
    QVERIFY(vPopup->estPrete());
    QVERIFY(vPopup->fond()->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), vUser);

    // The quit dialog starts on its safe answer.
    globaux().interface->afficheFormQuitter();
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btAnnuler"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!lesFenetres().frmQuitter->estPrete());
}

void TestClavier::tabResteDansLaPopup()
{
    globaux().interface->afficheFormQuitter();
    const QList<QWidget *> vVisites = tourDuTab();
    QStringList vNoms;
    for (QWidget *vVisite : vVisites)
        vNoms.append(vVisite->objectName());
    vNoms.sort();
    QCOMPARE(vNoms, (QStringList{"btAnnuler", "btMasquer", "btQuitter"}));
}

void TestClavier::tailleMinimaleLisible()
{
    // Asked for much smaller, the window stays at its minimum.
    main()->resize(500, 300);
    QTRY_VERIFY(main()->width() >= 960 && main()->height() >= 540);
    main()->resize(main()->minimumSize());
    QTRY_COMPARE(main()->size(), main()->minimumSize());
    // At that size the header and the menu keep their entries apart and their words whole.
    for (const char *vRangee : {"lyTitre", "lyMenuCentre"}) {
        QWidget *vParent = dansLaFenetre(QString::fromLatin1(vRangee));
        QVERIFY(vParent);
        QList<QWidget *> vEntrees;
        const auto vEnfants = vParent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *vEnfant : vEnfants) {
            if (vEnfant->isVisible() && !vEnfant->testAttribute(Qt::WA_TransparentForMouseEvents))
                vEntrees.append(vEnfant);
        }
        for (int i = 0; i < vEntrees.size(); ++i) {
            for (int j = i + 1; j < vEntrees.size(); ++j)
                QVERIFY2(!vEntrees[i]->geometry().intersects(vEntrees[j]->geometry()),
                         qPrintable(vEntrees[i]->objectName() + " / " + vEntrees[j]->objectName()));
            if (auto *vTexte = qobject_cast<QLabel *>(vEntrees[i]); vTexte && !vTexte->text().isEmpty())
                QVERIFY2(vTexte->fontMetrics().horizontalAdvance(vTexte->text()) <= vTexte->contentsRect().width(),
                         qPrintable(vTexte->objectName()));
        }
    }
}

QTEST_MAIN(TestClavier)
#include "tst_clavier.moc"
