#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

// RPM packages built byte by byte for the tests: the machine need not have rpm's own tools, and a
// test can cut or bend any part of one.

inline QByteArray be32(quint32 pValeur)
{
    QByteArray vOctets(4, '\0');
    qToBigEndian(pValeur, vOctets.data());
    return vOctets;
}

struct TEntreeRpm {
    quint32 tag;
    quint32 type;
    QByteArray valeur;    // with its NUL for a string
    qint64 decalage = -1; // forced offset; -1: where the value is placed
};

// One header structure: magic, reserved word, entry count, data size, entries, data.
inline QByteArray structureRpm(const QList<TEntreeRpm> &pEntrees, qint64 pTailleDonnees = -1)
{
    QByteArray vIndex;
    QByteArray vDonnees;
    for (const TEntreeRpm &vEntree : pEntrees) {
        vIndex += be32(vEntree.tag) + be32(vEntree.type) +
                  be32(static_cast<quint32>(vEntree.decalage >= 0 ? vEntree.decalage : vDonnees.size())) + be32(1);
        vDonnees += vEntree.valeur;
    }
    const quint32 vTaille = static_cast<quint32>(pTailleDonnees >= 0 ? pTailleDonnees : vDonnees.size());
    return QByteArray("\x8e\xad\xe8\x01\0\0\0\0", 8) + be32(static_cast<quint32>(pEntrees.size())) + be32(vTaille) +
           vIndex + vDonnees;
}

// An RPM package: lead, a signature header padded to eight bytes, the main header, a payload.
inline QByteArray rpm(const QList<TEntreeRpm> &pEntrees, qint64 pTailleDonnees = -1)
{
    QByteArray vLead("\xed\xab\xee\xdb\x03\x00\x00\x01", 8);
    vLead += QByteArray("zelvo-essai-1.2.3-4").leftJustified(88, '\0');
    QByteArray vSignature = structureRpm({{1000, 7, QByteArray(16, 'x')}, {1004, 4, be32(1234)}});
    vSignature += QByteArray((8 - vSignature.size() % 8) % 8, '\0');
    return vLead + vSignature + structureRpm(pEntrees, pTailleDonnees) + QByteArray("payload", 7);
}

inline QList<TEntreeRpm> entreesRpm(const QByteArray &pNom, const QByteArray &pVersion, const QByteArray &pRelease)
{
    // Other tags around the three read, as in a real header.
    return {{100, 8, QByteArray("C\0", 2)},
            {1000, 6, pNom + '\0'},
            {1001, 6, pVersion + '\0'},
            {1002, 6, pRelease + '\0'},
            {1004, 9, QByteArray("Essai\0", 6)}};
}
