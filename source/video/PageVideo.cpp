#include "PageVideo.h"

#include "EcritureAtomique.h"
#include "LogVideo.h"
#include "Utilitaires.h"

#include <QRegularExpression>
#include <QStringList>

// The tutorial player's diagnostics: its page, certificate check and window.
Q_LOGGING_CATEGORY(lcVideo, "zelvo.video")

namespace pagevideo {

namespace {

bool estUnId(const QString &pTexte)
{
    // Anchored on the whole text: "$" alone would let a final line feed through.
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
    // The service's own pages take the code in their path; one page of the maker's, which any web
    // server can serve as a plain file, takes it in its query, before the parameters.
    const bool vDansLeChemin = pAdresseEmbed.endsWith(QLatin1Char('/'));
    QString vAdresse = vDansLeChemin
                           ? pAdresseEmbed + vParties.first()
                           : pAdresseEmbed +
                                 (pAdresseEmbed.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
                                 QLatin1String("v=") + vParties.first();
    for (qsizetype vIndex = 1; vIndex < vParties.size(); ++vIndex) {
        if (!estUnParametre(vParties[vIndex]))
            return std::nullopt;
        vAdresse += (vIndex == 1 && vDansLeChemin ? QLatin1Char('?') : QLatin1Char('&')) + vParties[vIndex];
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
    // The page is the user's own: nobody else reads what they watch.
    if (const std::optional<QString> vErreur =
            TEcritureAtomique::ecritFichier(pChemin, pContenu, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qCWarning(lcVideo) << "video page not written:" << *vErreur;
        return false;
    }
    return true;
}

} // namespace pagevideo
