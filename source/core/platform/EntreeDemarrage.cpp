/*
 * Writes, reads and removes the hub's XDG autostart desktop file. Writing quotes each argument
 * with argumentExec, joins them with blanks, escapes the whole line with echappeValeur and
 * replaces the file atomically. Reading finds the Exec key of the main group, and argumentsExec
 * then undoes the layers in reverse order: string escapes, then quoting, then doubled percent
 * signs. For instance, the argument a b$ is written as "a b\\$" and read back as a b$.
 */
#include "EntreeDemarrage.h"

#include "EcritureAtomique.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace plateforme {

namespace {

// Shaped like a host name of the maker's domain; the same name writes, reads and removes.
const QString NOM_ENTREE = QStringLiteral("digitaltoolshub.zelvo.com");
const QString GROUPE_PRINCIPAL = QStringLiteral("[Desktop Entry]");
// An entry is a few lines; anything much longer is not ours to read.
constexpr qint64 TAILLE_MAX_ENTREE = 64 * 1024;

// These are the characters that make argumentExec quote an argument; the blank is among them, so
// an argument with a space is never split.
bool estReserve(QChar pCaractere)
{
    static const QString RESERVES = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return RESERVES.contains(pCaractere);
}

// A string value of a desktop file keeps its backslashes and control characters escaped.
QString echappeValeur(const QString &pValeur)
{
    // Only backslash, newline, tab and carriage return are escaped, so a value holding a line
    // break still stays on the one Exec line.
    QString vResultat;
    vResultat.reserve(pValeur.size());
    for (const QChar vCaractere : pValeur) {
        switch (vCaractere.unicode()) {
        case '\\': vResultat += QLatin1String("\\\\"); break;
        case '\n': vResultat += QLatin1String("\\n"); break;
        case '\t': vResultat += QLatin1String("\\t"); break;
        case '\r': vResultat += QLatin1String("\\r"); break;
        default: vResultat += vCaractere; break;
        }
    }
    return vResultat;
}

QString desechappeValeur(const QString &pValeur)
{
    QString vResultat;
    vResultat.reserve(pValeur.size());
    for (qsizetype vIndex = 0; vIndex < pValeur.size(); ++vIndex) {
        const QChar vCaractere = pValeur.at(vIndex);
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (vCaractere != QLatin1Char('\\') || vIndex + 1 >= pValeur.size()) {
            vResultat += vCaractere;
            continue;
        }
        const QChar vSuivant = pValeur.at(++vIndex);
        switch (vSuivant.unicode()) {
        case 's': vResultat += QLatin1Char(' '); break;
        case 'n': vResultat += QLatin1Char('\n'); break;
        case 't': vResultat += QLatin1Char('\t'); break;
        case 'r': vResultat += QLatin1Char('\r'); break;
        case '\\': vResultat += QLatin1Char('\\'); break;
        default:
            // Not a string escape: left for the quoting rule to read.
            vResultat += QLatin1Char('\\');
            vResultat += vSuivant;
            break;
        }
    }
    return vResultat;
}

} // namespace

QString cheminEntreeDemarrage()
{
    QString vConfiguration = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The base directory specification ignores a relative path.
    if (vConfiguration.isEmpty() || QDir::isRelativePath(vConfiguration))
        vConfiguration = QDir::homePath() + QStringLiteral("/.config");
    // Trailing slashes are dropped so that one separator remains: "/cfg//" gives
    // "/cfg/autostart/…", while a lone "/" is kept.
    while (vConfiguration.size() > 1 && vConfiguration.endsWith(QLatin1Char('/')))
        vConfiguration.chop(1);
    return vConfiguration + QStringLiteral("/autostart/") + NOM_ENTREE + QStringLiteral(".desktop");
}

std::optional<QString> execEntreeDemarrage()
{
    QFile vFichier(cheminEntreeDemarrage());
    if (!vFichier.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the first 64 KiB are read, so a key beyond that is not seen; lines may end in CRLF.
    const QStringList vLignes = QString::fromUtf8(vFichier.read(TAILLE_MAX_ENTREE)).split(QLatin1Char('\n'));
    bool vDansLeGroupe = false;
    for (QString vLigne : vLignes) {
        if (vLigne.endsWith(QLatin1Char('\r')))
            vLigne.chop(1);
        // Each group header switches the search on or off, so keys before any header or in other
        // groups are ignored.
        if (vLigne.startsWith(QLatin1Char('['))) {
            vDansLeGroupe = vLigne.trimmed() == GROUPE_PRINCIPAL;
            continue;
        }
        if (!vDansLeGroupe)
            continue;
        const qsizetype vEgal = vLigne.indexOf(QLatin1Char('='));
        // The first Exec key of the main group wins; a line starting with "=" has no key and is
        // skipped.
        if (vEgal > 0 && vLigne.left(vEgal).trimmed() == QLatin1String("Exec"))
            return vLigne.mid(vEgal + 1).trimmed();
    }
    return std::nullopt;
}

bool entreeDemarrageExiste()
{
    const std::optional<QString> vExec = execEntreeDemarrage();
    return vExec && !vExec->isEmpty();
}

QString argumentExec(const QString &pArgument, bool pToujours)
{
    QString vArgument = pArgument;
    // A lone "%" would be read as a field code.
    vArgument.replace(QLatin1Char('%'), QLatin1String("%%"));
    const bool vAQuoter =
        pToujours || vArgument.isEmpty() || std::any_of(vArgument.cbegin(), vArgument.cend(), estReserve);
    if (!vAQuoter)
        return vArgument;
    QString vQuote = QStringLiteral("\"");
    // Inside the quotes, only the double quote, backquote, dollar and backslash get a backslash
    // before them, so a b$ becomes "a b\$".
    for (const QChar vCaractere : std::as_const(vArgument)) {
        if (vCaractere == QLatin1Char('"') || vCaractere == QLatin1Char('`') || vCaractere == QLatin1Char('$') ||
            vCaractere == QLatin1Char('\\'))
            vQuote += QLatin1Char('\\');
        vQuote += vCaractere;
    }
    vQuote += QLatin1Char('"');
    return vQuote;
}

QStringList argumentsExec(const QString &pExec)
{
    // The string escapes are undone first, then the quoting, then the field codes.
    const QString vExec = desechappeValeur(pExec);
    QStringList vArguments;
    QString vCourant;
    bool vDansUnArgument = false;
    bool vEntreGuillemets = false;
    // Outside quotes, only a plain space separates arguments, and runs of spaces give no empty
    // argument; a quote marks an argument as present, so "" yields one empty argument.
    for (qsizetype vIndex = 0; vIndex < vExec.size(); ++vIndex) {
        const QChar vCaractere = vExec.at(vIndex);
        if (vEntreGuillemets) {
            // Inside quotes, a backslash keeps the next character whatever it is; a final lone
            // backslash is taken literally.
            if (vCaractere == QLatin1Char('\\') && vIndex + 1 < vExec.size())
                vCourant += vExec.at(++vIndex);
            else if (vCaractere == QLatin1Char('"'))
                vEntreGuillemets = false;
            else
                vCourant += vCaractere;
        } else if (vCaractere == QLatin1Char(' ')) {
            if (vDansUnArgument)
                vArguments.append(vCourant);
            vCourant.clear();
            vDansUnArgument = false;
        } else if (vCaractere == QLatin1Char('"')) {
            vEntreGuillemets = true;
            vDansUnArgument = true;
        } else {
            vCourant += vCaractere;
            vDansUnArgument = true;
        }
    }
    // An unclosed quote still ends the last argument at the end of the text.
    if (vDansUnArgument)
        vArguments.append(vCourant);
    // Halving "%%" comes last, once the quotes are gone; other field codes, such as "%" followed
    // by a letter, are left in place.
    for (QString &vArgument : vArguments)
        vArgument.replace(QLatin1String("%%"), QLatin1String("%"));
    return vArguments;
}

TReussite ecritEntreeDemarrage(const QString &pExecutable, const QStringList &pArguments)
{
    if (pExecutable.isEmpty())
        return echec(QStringLiteral("no executable to start"));
    const QString vChemin = cheminEntreeDemarrage();
    // A fresh session has no autostart folder yet: desktops expect programs to make it.
    if (!QDir().mkpath(QFileInfo(vChemin).absolutePath()))
        return echec(QStringLiteral("the autostart folder cannot be created"));

    // The path is always quoted: a folder with blanks must never split the command.
    QString vExec = argumentExec(pExecutable, true);
    for (const QString &vArgument : pArguments)
        vExec += QLatin1Char(' ') + argumentExec(vArgument);

    // Terminal=false keeps the session from opening a terminal, and X-GNOME-Autostart-enabled=true
    // marks the entry as enabled for GNOME sessions.
    const QString vContenu = GROUPE_PRINCIPAL +
                             QStringLiteral("\n"
                                            "Type=Application\n"
                                            "Name=Zelvo Digital Tools Hub\n"
                                            "Exec=") +
                             echappeValeur(vExec) +
                             QStringLiteral("\n"
                                            "Terminal=false\n"
                                            "X-GNOME-Autostart-enabled=true\n");
    // The atomic writer returns an error text only on failure, and that text becomes the reason.
    if (const std::optional<QString> vErreur = TEcritureAtomique::ecritFichier(vChemin, vContenu.toUtf8()))
        return echec(*vErreur);
    return {};
}

TReussite supprimeEntreeDemarrage()
{
    QFile vFichier(cheminEntreeDemarrage());
    // Having nothing to remove counts as success, so calling this twice does no harm.
    if (!vFichier.exists())
        return {};
    if (!vFichier.remove())
        return echec(vFichier.errorString());
    return {};
}

QString cheminExecutableCourant()
{
    // Known before any application object exists, as the elevated copy needs it.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace plateforme
