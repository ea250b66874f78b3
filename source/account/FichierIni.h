#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// An INI file read and written with the rules of the Windows profile functions, since the maker's
// other programs share it: section and key names without regard to case, values taken raw to the
// end of the line (surrounding blanks dropped), the first occurrence wins. The file is read
// afresh at each call, so what another program wrote in between is seen and kept. Each line is
// read as UTF-8, or else as Windows-1252, the code page of the maker's Windows programs. A write
// rewrites the file atomically, changing only the lines of the keys whose value changes: every
// other section, key, comment and line end keeps its bytes. A changed line of a file in that code
// page is written in it when its text fits, in UTF-8 otherwise. The file is kept readable by its
// owner only.
class TFichierIni
{
public:
    using TValeurs = QList<QPair<QString, QString>>;

    explicit TFichierIni(const QString &pChemin) : FChemin(pChemin) {}

    const QString &chemin() const { return FChemin; }

    // The keys of a section (in lower case) with their values; empty when the section is absent.
    QHash<QString, QString> lireSection(const QString &pSection) const;

    QString ReadString(const QString &pSection, const QString &pCle, const QString &pDefaut) const;

    // Writes the keys in the given order: existing keys are changed in place (left untouched when
    // they already read the value), new ones are added
    // at the end of the section (created at the end of the file when absent). Line breaks in a
    // value would start new keys, so they become spaces. False when the file could not be written.
    bool ecrireValeurs(const QString &pSection, const TValeurs &pValeurs) const;
    bool WriteString(const QString &pSection, const QString &pCle, const QString &pValeur) const
    {
        return ecrireValeurs(pSection, {{pCle, pValeur}});
    }

    // Gives the file (when it exists) the owner-only mode of the profile.
    static bool protegeFichier(const QString &pChemin);

private:
    QString FChemin;
};
