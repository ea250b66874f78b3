/*
 * File helpers for the account tests: a permission check that passes only for owner read and
 * write, and whole-file read and write that report any failure as an empty array or false, so
 * callers can compare contents without handling errors.
 */
#pragma once

#include <QFile>
#include <QString>

// Mode 0600: the owner reads and writes, nobody else has any right.
inline bool estReserveAuProprietaire(const QString &pChemin)
{
    const auto vDroits = QFile::permissions(pChemin);
    // The owner's execute bit is among the forbidden rights, so a 0700 file fails while 0600
    // passes.
    const auto vAutres = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                         QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                         QFileDevice::ExeOwner;
    return (vDroits & vAutres) == 0 && vDroits.testFlag(QFileDevice::ReadOwner) &&
           vDroits.testFlag(QFileDevice::WriteOwner);
}

inline QByteArray contenuFichier(const QString &pChemin)
{
    QFile vFichier(pChemin);
    return vFichier.open(QIODevice::ReadOnly) ? vFichier.readAll() : QByteArray();
}

inline bool ecritFichier(const QString &pChemin, const QByteArray &pContenu)
{
    QFile vFichier(pChemin);
    // A short write counts as a failure, not only a failed open.
    return vFichier.open(QIODevice::WriteOnly) && vFichier.write(pContenu) == pContenu.size();
}
