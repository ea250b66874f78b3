#include "PageVideo.h"

#include "Utilitaires.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

namespace pagevideo {

namespace {

bool estUnId(const QString &pTexte)
{
    // Anchored to the very end: "$" would let a last line break through into the page.
    static const QRegularExpression vId(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,128}")));
    return vId.match(pTexte).hasMatch();
}

// A parameter as a URL's query carries it: unreserved characters and %XX only.
bool estUnParametre(const QString &pTexte)
{
    static const QRegularExpression vParametre(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Za-z0-9._~-]{1,64}=(?:[A-Za-z0-9._~-]|%[0-9A-Fa-f]{2}){0,256}")));
    return vParametre.match(pTexte).hasMatch();
}

} // namespace

std::optional<QString> adresseDeLaVideo(const QString &pCode, const QString &pAdresseEmbed)
{
    const QStringList vParties = pCode.split(QLatin1Char('&'));
    if (!estUnId(vParties.first()))
        return std::nullopt;
    QString vAdresse = pAdresseEmbed + vParties.first();
    for (qsizetype vIndex = 1; vIndex < vParties.size(); ++vIndex) {
        if (!estUnParametre(vParties[vIndex]))
            return std::nullopt;
        vAdresse += (vIndex == 1 ? QLatin1Char('?') : QLatin1Char('&')) + vParties[vIndex];
    }
    return vAdresse;
}

QString echappeAttribut(const QString &pTexte)
{
    QString vEchappe;
    vEchappe.reserve(pTexte.size());
    for (const QChar vCar : pTexte) {
        switch (vCar.unicode()) {
        case '&': vEchappe += QLatin1String("&amp;"); break;
        case '"': vEchappe += QLatin1String("&quot;"); break;
        case '\'': vEchappe += QLatin1String("&#39;"); break;
        case '<': vEchappe += QLatin1String("&lt;"); break;
        case '>': vEchappe += QLatin1String("&gt;"); break;
        default: vEchappe += vCar;
        }
    }
    return vEchappe;
}

std::optional<QByteArray> pageDeLaVideo(const QString &pCode, const QString &pAdresseEmbed)
{
    const std::optional<QString> vAdresse = adresseDeLaVideo(pCode, pAdresseEmbed);
    if (!vAdresse)
        return std::nullopt;
    return QStringLiteral("<iframe width=\"1085\" height=\"535\" src=\"%1\" frameborder=\"0\" allow=\"accelerometer; "
                          "autoplay; clipboard-write; encrypted-media; gyroscope; picture-in-picture\" "
                          "allowfullscreen></iframe>")
        .arg(echappeAttribut(*vAdresse))
        .toUtf8();
}

QString cheminPage()
{
    return getCheminImageCache(QStringLiteral("url_001.html"));
}

bool ecritPage(const QString &pChemin, const QByteArray &pContenu)
{
    if (pChemin.isEmpty())
        return false;
    QSaveFile vFichier(pChemin);
    if (!vFichier.open(QIODevice::WriteOnly))
        return false;
    // The page is the user's own: nobody else reads what they watch.
    vFichier.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    vFichier.write(pContenu);
    return vFichier.commit();
}

} // namespace pagevideo
