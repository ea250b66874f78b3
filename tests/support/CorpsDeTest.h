#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

// A body of pTaille bytes that repeats only every 23 bytes, so a byte lost, doubled or moved in a
// transfer changes its digest; pGraine gives another file of the same size.
inline QByteArray corpsDeTest(int pTaille, char pGraine = 'a')
{
    QByteArray vCorps(pTaille, Qt::Uninitialized);
    for (int vIndex = 0; vIndex < pTaille; ++vIndex)
        vCorps[vIndex] = static_cast<char>(pGraine + vIndex % 23);
    return vCorps;
}

// The SHA-256 of pDonnees in lower-case hexadecimal, as the release list gives it.
inline QString sha256(const QByteArray &pDonnees)
{
    return QString::fromLatin1(QCryptographicHash::hash(pDonnees, QCryptographicHash::Sha256).toHex());
}
