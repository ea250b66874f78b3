#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The file format of the translation tables, read and written in this one place.
//
// UTF-8 with a byte-order mark, one record per line (CR LF when written, any line break when
// read), fields separated by ";". A field holding ";", a double quote or a line break is quoted,
// with its double quotes doubled; a line break inside a field is stored as U+000B, since a record
// never spans lines. An empty field is written as nothing.
namespace csvTraduction {

inline constexpr QChar SEPARATEUR = QLatin1Char(';');
// Stands for a CR LF inside a field.
inline constexpr QChar SAUT_DE_LIGNE_DANS_UN_CHAMP = QChar(0x000B);

struct TTableCsv {
    QList<QStringList> lignes;
    // The largest number of fields of any line, an empty last field (a line ending with ";") not
    // counting. The tables are recognised by it.
    int nbColonnes = 0;
};

// A file with no line at all gives an empty table; bytes that are not UTF-8 become replacement
// characters.
TTableCsv lis(const QByteArray &pContenu);
QStringList lisLigne(QStringView pLigne, QChar pSeparateur = SEPARATEUR);

// A table from elsewhere (the translation editor's imports): UTF-8 with or without a byte-order
// mark, else the system's 8-bit encoding; its separator the first of ";", ",", tab and "|" that
// its first lines hold most of, ";" when they hold none.
TTableCsv lisTableImportee(const QByteArray &pContenu);
QChar detecteSeparateur(const QList<QStringView> &pPremieresLignes);

// Every line gets exactly the fields it holds; the content starts with the byte-order mark.
QByteArray ecris(const QList<QStringList> &pLignes);
QString ecrisChamp(const QString &pTexte);

// "Library.csv": plain lines in the system's 8-bit encoding, written back line for line.
QStringList lisLignesSimples(const QByteArray &pContenu);
QByteArray ecrisLignesSimples(const QStringList &pLignes);

} // namespace csvTraduction
