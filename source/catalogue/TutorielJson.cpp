/*
 * Takes the video code from the current language's address: "…watch?v=abc&t=5" gives "abc&t=5",
 * and no mark gives empty.
 */
#include "TutorielJson.h"

QString TTutorielJson::codeYoutube() const
{
    static const QLatin1String MARQUE("watch?v=");
    const QString vUrl = url();
    const qsizetype vPosition = vUrl.indexOf(MARQUE);
    return vPosition < 0 ? QString() : vUrl.mid(vPosition + MARQUE.size());
}
