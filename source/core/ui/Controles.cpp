#include "Controles.h"

#include "Design.h"
#include "PanneauEchelle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

TSurveillantClic::TSurveillantClic(QWidget *pControle) : QObject(pControle)
{
    setObjectName(QStringLiteral("zelvoClics"));
    pControle->installEventFilter(this);
}

bool TSurveillantClic::eventFilter(QObject *pObjet, QEvent *pEvent)
{
    switch (pEvent->type()) {
    case QEvent::MouseButtonRelease: {
        const auto *vEvent = static_cast<QMouseEvent *>(pEvent);
        const auto *vControle = static_cast<QWidget *>(pObjet);
        if (vEvent->button() == Qt::LeftButton && vControle->rect().contains(vEvent->position().toPoint())) {
            Q_EMIT clicked();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        // Taken here so that the click does not reach the controls below.
        return static_cast<QMouseEvent *>(pEvent)->button() == Qt::LeftButton;
    case QEvent::Enter: Q_EMIT survolDebut(); break;
    case QEvent::Leave: Q_EMIT survolFin(); break;
    default: break;
    }
    return false;
}

TSurveillantClic *clics(QWidget *pControle)
{
    if (auto *vExistant =
            pControle->findChild<TSurveillantClic *>(QStringLiteral("zelvoClics"), Qt::FindDirectChildrenOnly))
        return vExistant;
    return new TSurveillantClic(pControle);
}

void TTexte::setElision(bool pElision)
{
    FElision = pElision;
    setSizePolicy(pElision ? QSizePolicy::Ignored : QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    update();
}

void TTexte::paintEvent(QPaintEvent *pEvent)
{
    const QRect vZone = contentsRect();
    const bool vTropLong = FElision && fontMetrics().horizontalAdvance(text()) > vZone.width();
    setToolTip(vTropLong ? text() : QString());
    if (!vTropLong) {
        QLabel::paintEvent(pEvent);
        return;
    }
    QPainter vPeintre(this);
    vPeintre.setPen(palette().color(foregroundRole()));
    vPeintre.drawText(vZone, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, vZone.width()));
}

TImage::TImage(QWidget *pParent) : QLabel(pParent)
{
    setAlignment(Qt::AlignCenter);
}

void TImage::setSource(const QString &pChemin)
{
    FSource = pChemin;
    redessine();
}

void TImage::resizeEvent(QResizeEvent *pEvent)
{
    QLabel::resizeEvent(pEvent);
    redessine();
}

void TImage::redessine()
{
    if (FSource.isEmpty() || size().isEmpty())
        return;
    // Drawn from the vector source at the control's real size, so it stays sharp at any scale.
    const qreal vRatio = devicePixelRatioF();
    QIcon vIcone(FSource);
    QPixmap vImage = vIcone.pixmap(size(), vRatio);
    setPixmap(vImage);
}

TRectangle::TRectangle(QWidget *pParent) : QWidget(pParent)
{
}

void TRectangle::setRemplissage(const QColor &pCouleur)
{
    FRemplissage = pCouleur;
    update();
}

void TRectangle::setContour(const QColor &pCouleur, double pEpaisseur, Qt::Edges pCotes)
{
    FContour = pCouleur;
    FEpaisseur = pEpaisseur;
    FCotes = pCotes;
    update();
}

void TRectangle::setRayon(double pRayon)
{
    FRayon = pRayon;
    update();
}

void TRectangle::paintEvent(QPaintEvent *)
{
    QPainter vPeintre(this);
    vPeintre.setRenderHint(QPainter::Antialiasing);
    // Outlines and corners are design sizes: they follow the scale of the window.
    const double vEchelle = TPanneauEchelle::echelleDe(this);
    const double vEpaisseur = FEpaisseur * vEchelle;
    QPainterPath vForme;
    vForme.addRoundedRect(QRectF(rect()), FRayon * vEchelle, FRayon * vEchelle);
    vPeintre.fillPath(vForme, FRemplissage);
    if (vEpaisseur <= 0 || FContour.alpha() == 0)
        return;
    if (FCotes == (Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge)) {
        vPeintre.setPen(QPen(FContour, vEpaisseur));
        const double vDemi = vEpaisseur / 2;
        vPeintre.drawRoundedRect(QRectF(rect()).adjusted(vDemi, vDemi, -vDemi, -vDemi), FRayon * vEchelle,
                                 FRayon * vEchelle);
        return;
    }
    const QRectF vZone(rect());
    if (FCotes & Qt::TopEdge)
        vPeintre.fillRect(QRectF(vZone.left(), vZone.top(), vZone.width(), vEpaisseur), FContour);
    if (FCotes & Qt::BottomEdge)
        vPeintre.fillRect(QRectF(vZone.left(), vZone.bottom() + 1 - vEpaisseur, vZone.width(), vEpaisseur), FContour);
    if (FCotes & Qt::LeftEdge)
        vPeintre.fillRect(QRectF(vZone.left(), vZone.top(), vEpaisseur, vZone.height()), FContour);
    if (FCotes & Qt::RightEdge)
        vPeintre.fillRect(QRectF(vZone.right() + 1 - vEpaisseur, vZone.top(), vEpaisseur, vZone.height()), FContour);
}

int tagDeControle(const QObject *pControle)
{
    if (const auto *vCalque = qobject_cast<const TCalque *>(pControle))
        return vCalque->Tag();
    if (const auto *vTexte = qobject_cast<const TTexte *>(pControle))
        return vTexte->Tag();
    if (const auto *vImage = qobject_cast<const TImage *>(pControle))
        return vImage->Tag();
    return -1;
}

TTexte *nouveauTexte(QWidget *pParent, const QString &pNom, const QString &pTexte, int pPixels, bool pGras,
                     const QColor &pCouleur)
{
    auto *vTexte = new TTexte(pParent);
    vTexte->setObjectName(pNom);
    vTexte->setText(pTexte);
    vTexte->setFont(design::police(pPixels, pGras));
    design::couleurTexte(vTexte, pCouleur);
    return vTexte;
}

TCalque *nouveauCalque(QWidget *pParent, const QString &pNom)
{
    auto *vCalque = new TCalque(pParent);
    vCalque->setObjectName(pNom);
    return vCalque;
}

QVBoxLayout *nouvelleColonne(QWidget *pParent, int pEspace)
{
    auto *vColonne = new QVBoxLayout(pParent);
    vColonne->setContentsMargins(0, 0, 0, 0);
    vColonne->setSpacing(pEspace);
    return vColonne;
}

QHBoxLayout *nouvelleLigne(QWidget *pParent, int pEspace)
{
    auto *vLigne = new QHBoxLayout(pParent);
    vLigne->setContentsMargins(0, 0, 0, 0);
    vLigne->setSpacing(pEspace);
    return vLigne;
}

QGridLayout *nouvelleGrille(QWidget *pParent)
{
    auto *vGrille = new QGridLayout(pParent);
    vGrille->setContentsMargins(0, 0, 0, 0);
    vGrille->setSpacing(0);
    return vGrille;
}

TImage *nouvelleImage(QWidget *pParent, const QString &pNom, const QString &pIcone, int pLargeur, int pHauteur)
{
    auto *vImage = new TImage(pParent);
    vImage->setObjectName(pNom);
    vImage->setFixedSize(pLargeur, pHauteur);
    vImage->setSource(design::icone(pIcone));
    return vImage;
}
