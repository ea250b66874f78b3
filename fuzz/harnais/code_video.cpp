// The code of a tutorial's video, from the tutorials feed, which goes into the local page the
// browser opens with access to local files.
// Properties: an accepted code holds only the characters of an id and of URL parameters; the page
// is one line holding one frame whose address stays within its attribute and starts with the
// embed address; the escaped attribute holds no character that could end it.
#include "OutilsFuzz.h"

#include "PageVideo.h"

#include <QUrl>

namespace {

bool caractereAdmis(QChar pCaractere)
{
    const char16_t vCode = pCaractere.unicode();
    return (vCode >= u'a' && vCode <= u'z') || (vCode >= u'A' && vCode <= u'Z') || (vCode >= u'0' && vCode <= u'9') ||
           QStringView(u"-_.~%&=").contains(pCaractere);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    outilsfuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pDonnees, std::size_t pTaille)
{
    const QString vCode = QString::fromUtf8(outilsfuzz::octets(pDonnees, pTaille));
    const QString vEmbed = QStringLiteral("https://www.youtube-nocookie.com/embed/");

    const QString vEchappe = pagevideo::echappeAttribut(vCode);
    EXIGE(!vEchappe.contains(QLatin1Char('"')) && !vEchappe.contains(QLatin1Char('<')) &&
          !vEchappe.contains(QLatin1Char('>')) && !vEchappe.contains(QLatin1Char('\'')));

    const std::optional<QString> vAdresse = pagevideo::adresseDeLaVideo(vCode, vEmbed);
    const std::optional<QByteArray> vPage = pagevideo::pageDeLaVideo(vCode, vEmbed);
    EXIGE(vAdresse.has_value() == vPage.has_value());
    if (!vAdresse)
        return 0;
    EXIGE(!vCode.isEmpty());
    for (const QChar vCaractere : vCode)
        EXIGE(caractereAdmis(vCaractere));
    EXIGE(vAdresse->startsWith(vEmbed) && vAdresse->size() > vEmbed.size());
    const QUrl vUrl(*vAdresse, QUrl::StrictMode);
    EXIGE(vUrl.isValid() && vUrl.host() == QLatin1String("www.youtube-nocookie.com"));
    EXIGE(!vPage->contains('\n') && !vPage->contains('\r'));
    EXIGE(vPage->count("<iframe") == 1 && vPage->count('<') == 2 && vPage->count('>') == 2);
    const qsizetype vDebut = vPage->indexOf(" src=\"") + 6;
    const qsizetype vFin = vPage->indexOf('"', vDebut);
    EXIGE(vDebut >= 6 && vFin > vDebut);
    EXIGE(QString::fromUtf8(vPage->mid(vDebut, vFin - vDebut)) == pagevideo::echappeAttribut(*vAdresse));
    return 0;
}
