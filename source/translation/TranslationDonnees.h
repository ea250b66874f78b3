#pragma once

#include "Utilitaires.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcTraduction)

// One row of the message table or of the control table.
struct TTranslationLigne {
    // True: read from a table file, or kept by SynchroniseControls; false: collected from a live
    // window and not synchronised yet.
    bool isCsv = true;
    // Set by the translation editor when the message key occurs in the sources.
    bool isOk = true;
    // Message key, or "window.control.Text".
    QString id;
    // Control rows: the key under which the row was collected; empty for rows read from a file.
    QString oldid;
    // Control rows: the "Native" column, or for a control without a file row the text it showed
    // when collected.
    QString textefiche;
    // Control rows collected from a live window: the text the control showed then. A control is
    // given a text only when it showed one of its own.
    std::optional<QString> texteCollecte;
    // The translations, by language number (see texte()).
    std::array<QString, LANGUE_MAX> tabtexte;

    // The translation of a language number 1..14.
    QString &texte(int pLangue);
    const QString &texte(int pLangue) const;
};

// Owns its rows: removing a row or clearing the list frees it.
using TListeTranslation = std::vector<std::unique_ptr<TTranslationLigne>>;

// The translation engine without its windows: the two tables and "Library.csv", their files,
// the message lookups and the control lookups. TTranslation adds the walks over the windows.
class TTranslationDonnees
{
public:
    static constexpr int NB_MAX_FORMES_EXCLUES = 20;

    TTranslationDonnees();
    virtual ~TTranslationDonnees();
    TTranslationDonnees(const TTranslationDonnees &) = delete;
    TTranslationDonnees &operator=(const TTranslationDonnees &) = delete;

    // Reads "Messages.csv" (15 columns), "Controls.csv" (16 columns) and "Library.csv" from the
    // folder, appending to the lists; a missing file, an empty one or one with another column
    // count adds nothing. The folder is remembered for SaveCsv.
    void LoadCsv(const QString &pPath);
    // Writes the three files into the folder of the last LoadCsv; a list that is empty leaves no
    // file. Each file is replaced at once, so a failed write keeps the previous one. A file that
    // the last LoadCsv found but could not take (unreadable, another number of columns) is left
    // as it is. False when any file could not be written.
    bool SaveCsv() const;

    // A row collected from a live window (pIscsv false) also notes its window as collected.
    void AddLigneControl(const QString &pOldid, const QString &pId, const QString &pTextefiche, bool pIscsv);
    // Merges the collected rows with the file rows, in the file's order: a collected control takes
    // the translations and the native text of its file row (the later one of a key wins); a new
    // control comes after the control collected before it, with its text as native text.
    // A file row is dropped only when its window was collected and the control is not in it:
    // windows are made when first needed, and the rows of one not made yet stay as read.
    void SynchroniseControls();

    // Leaves a window out of collection and translation; up to 20 names. Naming a window that is
    // already left out changes nothing.
    void AddFormToNoTranslate(const QString &pNomForme);
    bool estFormeExclue(const QString &pNomForme) const;
    const QStringList &formesExclues() const { return FTabFormDoNotTranslate; }

    // The message of the key in the current language, else in English, else the key itself.
    // Keys are compared with only the ASCII letters made case-insensitive; the first row wins.
    QString TranslateMessage(const QString &pTexte) const;
    // The text of the control key in the current language, else in English; empty when the
    // control showed no text when collected (for a row not collected: when its native text is
    // empty). pOk tells whether the key has a row.
    QString TranslateControl(const QString &pTexte, bool &pOk) const;
    // Sets the language and fills every message of the catalogue.
    void TranslateLesMessages(int pLang);

    // Empties Messages, Controls and ListeLibrary.
    void videLesListes();

    const QString &pathcsv() const { return FPathcsv; }
    int language() const { return FLanguage; }
    void setLanguage(int pLangue) { FLanguage = pLangue; }
    TListeTranslation &Messages() { return FMessages; }
    const TListeTranslation &Messages() const { return FMessages; }
    TListeTranslation &Controls() { return FControls; }
    const TListeTranslation &Controls() const { return FControls; }
    QStringList &ListeLibrary() { return FListeLibrary; }
    const QStringList &ListeLibrary() const { return FListeLibrary; }

    // The names of the files and the number of their columns.
    static const QString FICHIER_MESSAGES;
    static const QString FICHIER_CONTROLS;
    static const QString FICHIER_LIBRARY;
    static constexpr int NB_COLONNES_MESSAGES = 1 + LANGUE_MAX;
    static constexpr int NB_COLONNES_CONTROLS = 2 + LANGUE_MAX;

protected:
    // The control rows by old key and by key, the first row of each, for the walks that look up
    // every control: a scan of the list per control would grow with the square of their number.
    struct TIndexControls {
        QHash<QString, TTranslationLigne *> parOldid;
        QHash<QString, TTranslationLigne *> parId;
        // As TranslateControl finds it: by old key first, then by key.
        TTranslationLigne *cherche(const QString &pCle) const;
    };
    // pCollecteesSeulement: only the rows collected from the windows and not synchronised yet.
    TIndexControls indexeLesControls(bool pCollecteesSeulement) const;
    // TranslateControl once the row is found (none: the key has no row).
    QString texteDuControl(const TTranslationLigne *pLigne, bool &pOk) const;
    // The window whose controls are being collected, even when none of them bears a text.
    void noteFenetreCollectee(const QString &pNomFenetre) { FFenetresCollectees.insert(pNomFenetre); }

private:
    // The text of a row for the current language, English when that one is empty.
    QString texteDansLaLangue(const TTranslationLigne &pLigne) const;
    // The message of a row (none: no row for the key), the key itself when it has no text.
    QString messageOuCle(const TTranslationLigne *pLigne, const QString &pCle) const;

    QString FPathcsv;
    int FLanguage = LANGUE_EN;
    QStringList FTabFormDoNotTranslate;
    TListeTranslation FMessages;
    TListeTranslation FControls;
    QStringList FListeLibrary;
    // The windows collected since the last synchronisation.
    QSet<QString> FFenetresCollectees;
    // The files of the last LoadCsv that hold rows it could not take.
    QSet<QString> FTablesNonLues;
};

// The window of a control key: its part before the first ".".
QString fenetreDeLaCle(const QString &pCle);

// The key with only its ASCII letters upper-cased, so that "é" never matches "É".
QString majusculesAscii(const QString &pTexte);
