#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

#include <optional>

// The one way the hub replaces a file it owns: written aside, forced to the disk, then renamed over
// the old file; any failure (a full disk, a quota, an I/O error) leaves the old file as it was.
// QSaveFile alone is not enough: a small content waits in its buffer, and when flushing that buffer
// fails, commit() still renames the empty copy over the target and reports success.
//
// Results are std::optional<QString>: no value when the file was replaced, the reason otherwise.
class TEcritureAtomique
{
public:
    // Starts the copy beside pChemin; pPermissions, when given, are those of the new file.
    explicit TEcritureAtomique(const QString &pChemin, QFileDevice::Permissions pPermissions = {});
    // Not replaced: the copy goes, the old file stays.
    ~TEcritureAtomique();
    TEcritureAtomique(const TEcritureAtomique &) = delete;
    TEcritureAtomique &operator=(const TEcritureAtomique &) = delete;

    // Appends pOctets; false once anything failed (later appends then do nothing).
    bool ecrit(const QByteArray &pOctets);
    bool ecrit(const char *pOctets, qint64 pTaille);
    // Gives up: the copy goes, the old file stays; valide() then reports pRaison.
    void annule(const QString &pRaison);
    // Replaces the file with what was written, once it is on the disk; the reason when it could not,
    // the old file then kept.
    std::optional<QString> valide();
    // The first failure so far, if any.
    const std::optional<QString> &erreur() const { return FErreur; }

    // The whole content at once.
    static std::optional<QString> ecritFichier(const QString &pChemin, const QByteArray &pContenu,
                                               QFileDevice::Permissions pPermissions = {});

private:
    void echoue(const QString &pRaison);

    QSaveFile FFichier;
    std::optional<QString> FErreur;
    bool FTermine = false;
};
