#include "FenetresDuProgramme.h"
#include "FenetresLoginUser.h"
#include "FrmLoginUser.h"
#include "GardeFenetres.h"
#include "Globaux.h"
#include "HubDemo.h"
#include "LoginUser.h"
#include "MainWindow.h"
#include "PageLoginUser.h"
#include "ServeurDistributionDemo.h"
#include "ServiceCloudTest.h"

#include "BoiteMessage.h"
#include "Controles.h"
#include "Fenetres.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString MOT_DE_PASSE = TServiceCloudTest::MOT_DE_PASSE;
const QString SOCIETE_DEMO = QStringLiteral("Ventilation Martin SARL");

template <typename T> T *controle(QWidget *pFenetre, const char *pNom)
{
    return pFenetre ? pFenetre->findChild<T *>(QString::fromLatin1(pNom)) : nullptr;
}

QByteArray contenuFichier(const QString &pChemin)
{
    QFile vFichier(pChemin);
    return vFichier.open(QIODevice::ReadOnly) ? vFichier.readAll() : QByteArray();
}

} // namespace

// A new customer's first start on a machine that has never held an account: the hub opens the
// sign-in window, the user types the e-mail and the password of a complete account and clicks
// the button, and the hub goes on with the account as the service holds it.
class TestPremiereConnexion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void compteCompletSurUneMachineVide();

private:
    // With ZELVO_CAPTURES naming a folder, keeps a picture of the window there, to be looked at.
    static void capture(QWidget *pFenetre, const QString &pNom);
    // Each says whether it went through; a missing or hidden control fails the case, not the binary.
    [[nodiscard]] static bool clic(QWidget *pControle);
    [[nodiscard]] static bool tape(QLineEdit *pChamp, const QString &pTexte);

    THubDemo FHub;
};

void TestPremiereConnexion::init()
{
    gardeFenetres();
    // Nothing on this machine: no settings, no profile, no account cache.
    FHub.demarre();
    // The demo's complete account: company, SIREN and all.
    const TClient vCompte = THubDemo::compteComplet(THubDemo::MAIL);
    QVERIFY(FHub.cloud->base().ajouteCompte(vCompte, MOT_DE_PASSE));
}

void TestPremiereConnexion::cleanup()
{
    FHub.arrete();
}

void TestPremiereConnexion::capture(QWidget *pFenetre, const QString &pNom)
{
    const QString vDossier = qEnvironmentVariable("ZELVO_CAPTURES");
    if (vDossier.isEmpty() || !pFenetre)
        return;
    QVERIFY(QDir().mkpath(vDossier));
    // The picture is for a person: the window's animations are let finish first.
    QTest::qWait(1000);
    // On a real display, the screen as the user sees it; offscreen, the window's own drawing.
    QScreen *vEcran = pFenetre->screen();
    const QPixmap vImage = QGuiApplication::platformName() == QLatin1String("xcb") && vEcran
                               ? vEcran->grabWindow(0, pFenetre->x(), pFenetre->y(), pFenetre->frameGeometry().width(),
                                                    pFenetre->frameGeometry().height())
                               : pFenetre->grab();
    QVERIFY(vImage.save(QDir(vDossier).filePath(pNom + QStringLiteral(".png"))));
}

bool TestPremiereConnexion::clic(QWidget *pControle)
{
    if (!pControle || !pControle->isVisible())
        return false;
    QTest::mouseClick(pControle, Qt::LeftButton, {}, pControle->rect().center());
    return true;
}

bool TestPremiereConnexion::tape(QLineEdit *pChamp, const QString &pTexte)
{
    if (!clic(pChamp) || !pChamp->hasFocus())
        return false;
    QTest::keyClicks(pChamp, pTexte);
    return pChamp->text() == pTexte;
}

void TestPremiereConnexion::compteCompletSurUneMachineVide()
{
    FHub.ouvreLesFenetres();
    TfrmMain *vMain = lesFenetres().frmMain;
    TLoginUser *vLogin = globaux().loginUser;
    QVERIFY(!vLogin->clientLocal()->Valide);
    auto *vVue = static_cast<TFenetresLoginUser *>(vLogin->vue());
    // No account here: the sign-in window waits for the user.
    QVERIFY(vVue->estOuverte());
    // It shows once the main window has drawn its first frame.
    QTRY_VERIFY(vVue->frmLoginUser()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(vVue->frmLoginUser()));
    QCOMPARE(vVue->pageAffichee(), vVue->page(TPageLogin::Connexion));

    QWidget *vConnexion = vVue->page(TPageLogin::Connexion)->fond();
    QVERIFY(tape(controle<QLineEdit>(vConnexion, "edLogin"), THubDemo::MAIL));
    QVERIFY(tape(controle<QLineEdit>(vConnexion, "edMdp"), MOT_DE_PASSE));
    capture(vVue->frmLoginUser(), QStringLiteral("premiere-connexion-saisie"));
    QVERIFY(clic(controle<QWidget>(vConnexion, "btLogin")));
    QVERIFY(vLogin->busyFlux());
    QTRY_VERIFY_WITH_TIMEOUT(!vLogin->busyFlux(), 20000);

    // The service knows the whole account: no SIREN to type, nothing to choose, no box.
    QVERIFY2(vVue->pageAffichee() != vVue->page(TPageLogin::SaisieSiren), "the SIREN was asked");
    QVERIFY2(vVue->pageAffichee() != vVue->page(TPageLogin::ChoixDesDonnees), "a choice was asked");
    QVERIFY2(FHub.boites.isEmpty(), qPrintable(FHub.boites.join('\n')));
    QTRY_VERIFY(!vVue->frmLoginUser()->isVisible());
    QVERIFY(!vVue->estOuverte());
    QVERIFY(vLogin->logicielLocal()->Valide);

    // The account as the service holds it is the stored one, in the profile and the cache.
    QCOMPARE(vLogin->clientLocal()->Mail, THubDemo::MAIL);
    QCOMPARE(vLogin->clientLocal()->Siren, THubDemo::SIREN);
    QCOMPARE(vLogin->clientLocal()->Societe, SOCIETE_DEMO);
    for (const char *vFichier : {"Zelvo/Zelvo.dat", "Zelvo/ZelvoClientUnicode.json"}) {
        const QByteArray vContenu = contenuFichier(FHub.dossier->filePath(QString::fromLatin1(vFichier)));
        QVERIFY2(vContenu.contains(THubDemo::SIREN.toUtf8()), vFichier);
        QVERIFY2(vContenu.contains(SOCIETE_DEMO.toUtf8()), vFichier);
        QVERIFY2(vContenu.contains(THubDemo::MAIL.toUtf8()), vFichier);
    }
    // The hub was released: its header names the user and the company.
    const TTexte *vSociete = controle<TTexte>(vMain, "lbSociete");
    const TTexte *vInitiales = controle<TTexte>(vMain, "lbInitiales");
    QVERIFY(vSociete && vInitiales);
    QCOMPARE(vSociete->text().toLower(), SOCIETE_DEMO.toLower());
    QCOMPARE(vInitiales->text().toLower(), QStringLiteral("martin julien"));
    QVERIFY(vMain->isVisible());
    capture(vMain, QStringLiteral("premiere-connexion-hub"));
    QVERIFY2(FHub.boites.isEmpty(), qPrintable(FHub.boites.join('\n')));
}

QTEST_MAIN(TestPremiereConnexion)
#include "tst_premiereconnexion.moc"
