#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The small local page through which the browser plays a tutorial: one line holding the video
// service's embed frame. The video's code comes from a feed, and the browser opens the page with
// access to local files: only a code shaped like a video's goes into it.
namespace pagevideo {

// What the page holds when no video plays; loading it stops the one that played.
inline constexpr const char *PAGE_VIDE = "<html><body></body></html>";

// The address of the embed page for pCode at pAdresseEmbed. An address ending with "/" is followed
// by the video's id, then its parameters ("&t=30s") as the query; any other names one page, whose
// query gets "v=" and the id, then the parameters. Nothing when pCode is empty or is not an id
// (letters, digits, "-", "_") followed by "&name=value" parameters whose names and values hold only
// unreserved characters and percent-encoded bytes.
std::optional<QString> adresseDeLaVideo(const QString &pCode, const QString &pAdresseEmbed);

// The page's single line for pCode: the embed frame, its attributes escaped. Nothing when the code
// is refused (see adresseDeLaVideo).
std::optional<QByteArray> pageDeLaVideo(const QString &pCode, const QString &pAdresseEmbed);

// pTexte escaped for a double-quoted HTML attribute.
QString echappeAttribut(const QString &pTexte);

// Path of the page in the hub's folder ("url_001.html"); empty when the folder cannot be made.
QString cheminPage();

// Replaces the page's content, readable by its owner only; false when it could not be written.
bool ecritPage(const QString &pChemin, const QByteArray &pContenu);

} // namespace pagevideo
