#include "ApplicationsSmartphone.h"
#include "Controles.h"
#include "Design.h"
#include "Download.h"
#include "GardeFenetres.h"
#include "News.h"
#include "PanneauEchelle.h"
#include "Quitter.h"
#include "Settings.h"

#include <QDir>
#include <QGridLayout>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The part of the main window a pop-up is lent to: the scaling panel, in a window of the given size.
class THote : public QWidget
{
public:
    explicit THote(const QSize &pTaille)
    {
        setObjectName(QStringLiteral("hotePopups"));
        FPanneau = new TPanneauEchelle(QSize(design::LARGEUR, design::HAUTEUR), this);
        FPanneau->setFont(design::police(14));
        nouvelleGrille(FPanneau);
        resize(pTaille);
    }

    // As the interface puts a pop-up in front: over the whole panel, scaled, with the focus.
    void placeDevant(TFenetre &pFenetre)
    {
        QWidget *vFond = pFenetre.fond();
        static_cast<QGridLayout *>(FPanneau->layout())->addWidget(vFond, 0, 0);
        FPanneau->appliqueEchelle(vFond);
        vFond->show();
        vFond->raise();
        pFenetre.prendLeFocus();
    }

    TPanneauEchelle *panneau() const { return FPanneau; }

protected:
    void resizeEvent(QResizeEvent *pEvent) override
    {
        QWidget::resizeEvent(pEvent);
        FPanneau->ajusteA(size());
    }

private:
    TPanneauEchelle *FPanneau;
};

using TFabrique = std::function<std::unique_ptr<TFenetre>()>;
// What a row changes once the pop-up is built: the state it is pictured in.
using TEtat = std::function<void(QWidget *pFond)>;

template <typename T> TFabrique fabrique()
{
    return [] { return std::make_unique<T>(); };
}

void bascule(QWidget *pFond, const char *pMontre, const char *pCache)
{
    pFond->findChild<QWidget *>(QString::fromLatin1(pMontre))->show();
    if (pCache)
        pFond->findChild<QWidget *>(QString::fromLatin1(pCache))->hide();
}

} // namespace

Q_DECLARE_METATYPE(TFabrique)
Q_DECLARE_METATYPE(TEtat)

// Every pop-up of the hub as the interface shows it: a backdrop over the whole window and a white
// card of the design's size in its middle. With ZELVO_CAPTURES naming a folder, each one is also
// written there as a picture, to compare the drawing before and after a change.
class TestPopups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { gardeFenetres(); }
    void carteAuCentre_data();
    void carteAuCentre();
};

void TestPopups::carteAuCentre_data()
{
    QTest::addColumn<TFabrique>("fabrique");
    QTest::addColumn<TEtat>("etat");
    QTest::addColumn<QString>("fond");
    QTest::addColumn<QString>("carte");
    QTest::addColumn<QSize>("tailleCarte");
    QTest::addColumn<QSize>("fenetre");

    const TEtat vTel = [](QWidget *) {};
    const QSize vDesign(design::LARGEUR, design::HAUTEUR);
    const QSize vGrande(1600, 900);
    for (const QSize &vFenetre : {vDesign, vGrande}) {
        const QByteArray vSuffixe = vFenetre == vDesign ? QByteArray() : QByteArray("-1600");
        QTest::newRow("download" + vSuffixe) << fabrique<TfrmDownload>() << vTel << "rectFond"
                                             << "lyFenetreDownload" << QSize(460, 214) << vFenetre;
        QTest::newRow("download-termine" + vSuffixe)
            << fabrique<TfrmDownload>() << TEtat([](QWidget *pFond) { bascule(pFond, "lyTermine", "lyDownload"); })
            << "rectFond"
            << "lyFenetreDownload" << QSize(460, 214) << vFenetre;
        QTest::newRow("settings" + vSuffixe) << fabrique<TfrmSettings>() << vTel << "Rectangle5"
                                             << "lyCardSettings" << QSize() << vFenetre;
        QTest::newRow("settings-maj" + vSuffixe)
            << fabrique<TfrmSettings>() << TEtat([](QWidget *pFond) { bascule(pFond, "lyZoneMaj", nullptr); })
            << "Rectangle5"
            << "lyCardSettings" << QSize() << vFenetre;
        QTest::newRow("quitter" + vSuffixe) << fabrique<TfrmQuitter>() << vTel << "rectFondQuitter"
                                            << "rectQuitter" << QSize(600, 300) << vFenetre;
        QTest::newRow("news" + vSuffixe) << fabrique<TfrmNews>() << vTel << "Rectangle4"
                                         << "lyNews" << QSize(1189, 550) << vFenetre;
        QTest::newRow("smartphone" + vSuffixe) << fabrique<TfrmApplicationsSmartphone>() << vTel << "rectFond"
                                               << "lyFenetreSmartphone" << QSize(440, 150) << vFenetre;
    }
}

void TestPopups::carteAuCentre()
{
    QFETCH(TFabrique, fabrique);
    QFETCH(TEtat, etat);
    QFETCH(QString, fond);
    QFETCH(QString, carte);
    QFETCH(QSize, tailleCarte);
    QFETCH(QSize, fenetre);

    const std::unique_ptr<TFenetre> vPopup = fabrique();
    THote vHote(fenetre);
    vHote.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vHote));
    etat(vPopup->fond());
    vHote.placeDevant(*vPopup);
    QCoreApplication::processEvents();

    const double vEchelle = vHote.panneau()->echelle();
    QCOMPARE(vEchelle, double(fenetre.width()) / design::LARGEUR);
    // The backdrop covers the whole panel and takes its clicks without being a stop for Tab.
    auto *vFond = vPopup->fond()->findChild<TRectangle *>(fond);
    QVERIFY(vFond);
    QCOMPARE(vFond->geometry(), vHote.panneau()->rect());
    QCOMPARE(vFond->remplissage(), design::FOND_OPAQUE_80);
    QCOMPARE(vFond->focusPolicy(), Qt::NoFocus);
    // The white card, centred, at the design's size scaled with the window.
    auto *vCarte = vPopup->fond()->findChild<QWidget *>(carte);
    QVERIFY(vCarte);
    QCOMPARE(vCarte->parentWidget(), vPopup->fond());
    if (auto *vRectangle = qobject_cast<TRectangle *>(vCarte))
        QCOMPARE(vRectangle->remplissage(), design::BLANC);
    if (tailleCarte.isValid())
        QCOMPARE(vCarte->size(), tailleCarte * vEchelle);
    QVERIFY(qAbs(vCarte->geometry().center().x() - vHote.panneau()->rect().center().x()) <= 1);
    QVERIFY(qAbs(vCarte->geometry().center().y() - vHote.panneau()->rect().center().y()) <= 1);
    // The keyboard starts inside the card.
    QWidget *vFocus = vPopup->fond()->focusWidget();
    QVERIFY(vFocus && vCarte->isAncestorOf(vFocus));

    if (const QString vDossier = qEnvironmentVariable("ZELVO_CAPTURES"); !vDossier.isEmpty()) {
        QVERIFY(QDir().mkpath(vDossier));
        const QString vNom = QStringLiteral("popup-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(vHote.grab().save(QDir(vDossier).filePath(vNom)));
    }
}

QTEST_MAIN(TestPopups)
#include "tst_popups.moc"
