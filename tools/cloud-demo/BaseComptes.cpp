/*
 * Stores the demo service's accounts in an SQLite file, in three tables: comptes, jetons and
 * misesAJour. The account columns after Mail, HashMotDePasse and Bloque come from champsClient().
 * colonnes(), compte(), ajouteCompte() and modifieCompte() all walk that list with the same
 * filter, so column order and bind order always agree. Passwords are kept only as salted PBKDF2
 * strings, and tokens only as SHA-256 hex, so a token is returned once and can then only be looked
 * up by hashing it again. ouvre() must succeed before any other call, because every query goes
 * through the named connection it creates.
 */
#include "BaseComptes.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {

// PBKDF2 round count written into each new hash; stored hashes carry their own count, so changing
// this leaves old passwords verifiable.
constexpr int ITERATIONS = 20000;

// The account's text fields that are stored as columns (the e-mail is the key).
QStringList colonnes()
{
    // Column names in champsClient() order, skipping fields without a text member and the Mail
    // member, which is the primary key.
    QStringList vColonnes;
    for (const TChampClient &vChamp : champsClient()) {
        if (vChamp.texte && vChamp.texte != &TClient::Mail)
            vColonnes.append(QString::fromLatin1(vChamp.nom));
    }
    return vColonnes;
}

// Returns 2 × pOctets hex characters; callers pass 16, so four 32-bit words fill all 16 bytes and
// the result has 32 characters.
QString aleatoire(int pOctets)
{
    QByteArray vOctets(pOctets, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(vOctets.data()), pOctets / 4);
    return QString::fromLatin1(vOctets.toHex());
}

// Empty texts are stored as '', never as NULL.
QVariant texteSql(const QString &pTexte)
{
    // A null QString would be bound as SQL NULL, which the NOT NULL text columns refuse.
    return pTexte.isNull() ? QVariant(QStringLiteral("")) : QVariant(pTexte);
}

qint64 maintenant()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Tokens are 128 random bits: a plain SHA-256 is enough to keep a copy of the database from
// handing out working sessions (a password, guessable, needs the slow salted hash).
QString hacheJeton(const QString &pJeton)
{
    // Returns 64 lowercase hex characters; the same token always gives the same text, which is
    // what lets mailDuJeton() and retireJeton() find the row.
    return QString::fromLatin1(QCryptographicHash::hash(pJeton.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

// FConnexion is empty when ouvre() was never called; database(…, false) fetches the handle without
// reopening it before closing and removing it.
TBaseComptes::~TBaseComptes()
{
    if (!FConnexion.isEmpty()) {
        QSqlDatabase::database(FConnexion, false).close();
        QSqlDatabase::removeDatabase(FConnexion);
    }
}

// A fresh UUID in the connection name keeps several TBaseComptes in one process from sharing, or
// removing, one another's connection.
bool TBaseComptes::ouvre(const QString &pFichier)
{
    FConnexion = QStringLiteral("comptes-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase vBase = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnexion);
    vBase.setDatabaseName(pFichier);
    if (!vBase.open()) {
        FErreur = vBase.lastError().text();
        return false;
    }
    // Mail uses COLLATE NOCASE, so lookups and the primary key treat "A@x" and "a@x" as the same
    // account.
    QString vComptes = QStringLiteral("CREATE TABLE IF NOT EXISTS comptes (Mail TEXT PRIMARY KEY COLLATE NOCASE, "
                                      "HashMotDePasse TEXT NOT NULL DEFAULT '', Bloque INTEGER NOT NULL DEFAULT 0");
    for (const QString &vColonne : colonnes())
        vComptes += QStringLiteral(", %1 TEXT NOT NULL DEFAULT ''").arg(vColonne);
    vComptes += QLatin1Char(')');
    // Stops at the first failing statement, and FErreur keeps that statement's error.
    return execute(vComptes) && hacheLesJetonsEnClair() &&
           execute(QStringLiteral("CREATE TABLE IF NOT EXISTS jetons (Genre TEXT NOT NULL, HashJeton TEXT NOT NULL, "
                                  "Mail TEXT NOT NULL COLLATE NOCASE, Expire INTEGER NOT NULL, "
                                  "PRIMARY KEY (Genre, HashJeton))")) &&
           execute(QStringLiteral("CREATE TABLE IF NOT EXISTS misesAJour (Mail TEXT, Logiciel TEXT, Version TEXT, "
                                  "Recue INTEGER)"));
}

// Converts an older jetons table that has a plaintext Jeton column into one keyed by HashJeton; it
// returns true at once when there is no such column, which includes a new file where jetons does
// not exist yet.
bool TBaseComptes::hacheLesJetonsEnClair()
{
    // Databases of earlier versions kept session texts and tokens as they were handed out. They
    // are hashed in place, so the sessions stored by installations keep working.
    QSqlDatabase vBase = QSqlDatabase::database(FConnexion);
    if (!vBase.record(QStringLiteral("jetons")).contains(QStringLiteral("Jeton")))
        return true;
    QSqlQuery vLecture(vBase);
    if (!vBase.transaction() || !vLecture.exec(QStringLiteral("SELECT Genre, Jeton, Mail, Expire FROM jetons"))) {
        FErreur = vBase.lastError().text();
        return false;
    }
    // All rows are read into memory and the read is finished first, so that the table can then be
    // dropped inside the same transaction.
    QList<QVariantList> vLignes;
    while (vLecture.next()) {
        vLignes.append(
            {vLecture.value(0), hacheJeton(vLecture.value(1).toString()), vLecture.value(2), vLecture.value(3)});
    }
    vLecture.finish();
    bool vOk = execute(QStringLiteral("CREATE TABLE jetonsHaches (Genre TEXT NOT NULL, HashJeton TEXT NOT NULL, "
                                      "Mail TEXT NOT NULL COLLATE NOCASE, Expire INTEGER NOT NULL, "
                                      "PRIMARY KEY (Genre, HashJeton))"));
    // INSERT OR IGNORE keeps one row when two old rows of the same kind hash to the same value,
    // instead of failing the whole migration.
    for (const QVariantList &vLigne : std::as_const(vLignes)) {
        vOk = vOk && execute(QStringLiteral("INSERT OR IGNORE INTO jetonsHaches (Genre, HashJeton, Mail, Expire) "
                                            "VALUES (?, ?, ?, ?)"),
                             vLigne);
    }
    vOk = vOk && execute(QStringLiteral("DROP TABLE jetons")) &&
          execute(QStringLiteral("ALTER TABLE jetonsHaches RENAME TO jetons"));
    // Any failed step or commit rolls everything back, leaving the old table intact for the next
    // ouvre().
    if (!vOk || !vBase.commit()) {
        vBase.rollback();
        return false;
    }
    // The plain texts may linger in free pages of the file until it is rewritten.
    execute(QStringLiteral("VACUUM"));
    // The VACUUM result is ignored: the migration already succeeded. SQLite refuses VACUUM inside
    // a transaction, so it runs after the commit.
    return true;
}

// Binds pValeurs positionally in order to the "?" markers. const methods use it too, hence the
// const_cast to record the error.
bool TBaseComptes::execute(const QString &pRequete, const QVariantList &pValeurs) const
{
    QSqlQuery vRequete(QSqlDatabase::database(FConnexion));
    vRequete.prepare(pRequete);
    for (const QVariant &vValeur : pValeurs)
        vRequete.addBindValue(vValeur);
    if (!vRequete.exec()) {
        const_cast<TBaseComptes *>(this)->FErreur = vRequete.lastError().text();
        return false;
    }
    return true;
}

// Columns 3 onward are read in champsClient() order with the same filter as colonnes(), so vIndex
// follows the SELECT list exactly. Returns nullopt both for no such account and for a query error.
std::optional<TBaseComptes::TCompte> TBaseComptes::compte(const QString &pMail) const
{
    QSqlQuery vRequete(QSqlDatabase::database(FConnexion));
    vRequete.prepare(QStringLiteral("SELECT Mail, HashMotDePasse, Bloque, %1 FROM comptes WHERE Mail = ?")
                         .arg(colonnes().join(QStringLiteral(", "))));
    vRequete.addBindValue(pMail);
    if (!vRequete.exec() || !vRequete.next())
        return std::nullopt;
    TCompte vCompte;
    vCompte.client.Mail = vRequete.value(0).toString();
    // An empty stored hash means the account was created without a password.
    vCompte.aUnMotDePasse = !vRequete.value(1).toString().isEmpty();
    vCompte.bloque = vRequete.value(2).toInt() != 0;
    int vIndex = 3;
    for (const TChampClient &vChamp : champsClient()) {
        if (vChamp.texte && vChamp.texte != &TClient::Mail)
            vCompte.client.*vChamp.texte = vRequete.value(vIndex++).toString();
    }
    vCompte.client.Valide = true;
    return vCompte;
}

// An empty password stores '' as the hash; for example, with three extra columns the statement
// becomes "VALUES (?, ?, ?, ?, ?)". A duplicate e-mail is refused here, and also by the NOCASE
// primary key.
bool TBaseComptes::ajouteCompte(const TClient &pClient, const QString &pMotDePasse)
{
    if (pClient.Mail.isEmpty() || compte(pClient.Mail))
        return false;
    QVariantList vValeurs = {pClient.Mail, texteSql(pMotDePasse.isEmpty() ? QString() : hacheMotDePasse(pMotDePasse))};
    for (const TChampClient &vChamp : champsClient()) {
        if (vChamp.texte && vChamp.texte != &TClient::Mail)
            vValeurs.append(texteSql(pClient.*vChamp.texte));
    }
    const QStringList vColonnes = colonnes();
    return execute(QStringLiteral("INSERT INTO comptes (Mail, HashMotDePasse, %1) VALUES (?, ?%2)")
                       .arg(vColonnes.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(vColonnes.size())),
                   vValeurs);
}

// Mail is bound last for the WHERE clause; HashMotDePasse and Bloque are never touched here.
bool TBaseComptes::modifieCompte(const TClient &pClient)
{
    if (!compte(pClient.Mail))
        return false;
    QStringList vAffectations;
    QVariantList vValeurs;
    for (const TChampClient &vChamp : champsClient()) {
        if (vChamp.texte && vChamp.texte != &TClient::Mail) {
            vAffectations.append(QString::fromLatin1(vChamp.nom) + QStringLiteral(" = ?"));
            vValeurs.append(texteSql(pClient.*vChamp.texte));
        }
    }
    vValeurs.append(pClient.Mail);
    return execute(QStringLiteral("UPDATE comptes SET %1 WHERE Mail = ?").arg(vAffectations.join(QStringLiteral(", "))),
                   vValeurs);
}

// An unknown account and a wrong password both give false.
bool TBaseComptes::verifieMotDePasse(const QString &pMail, const QString &pMotDePasse) const
{
    QSqlQuery vRequete(QSqlDatabase::database(FConnexion));
    vRequete.prepare(QStringLiteral("SELECT HashMotDePasse FROM comptes WHERE Mail = ?"));
    vRequete.addBindValue(pMail);
    if (!vRequete.exec() || !vRequete.next())
        return false;
    return motDePasseCorrespond(pMotDePasse, vRequete.value(0).toString());
}

// An empty password is refused, so this can never bring back the "no password" state.
bool TBaseComptes::definitMotDePasse(const QString &pMail, const QString &pMotDePasse)
{
    if (!compte(pMail) || pMotDePasse.isEmpty())
        return false;
    return execute(QStringLiteral("UPDATE comptes SET HashMotDePasse = ? WHERE Mail = ?"),
                   {hacheMotDePasse(pMotDePasse), pMail});
}

bool TBaseComptes::bloque(const QString &pMail, bool pBloque)
{
    if (!compte(pMail))
        return false;
    return execute(QStringLiteral("UPDATE comptes SET Bloque = ? WHERE Mail = ?"), {pBloque ? 1 : 0, pMail});
}

// 365 × 24 × 3600 = 31 536 000 seconds.
QString TBaseComptes::nouvelleSession(const QString &pMail)
{
    constexpr int UN_AN = 365 * 24 * 3600;
    return nouveauJeton(QStringLiteral("session"), pMail, UN_AN);
}

QString TBaseComptes::mailDeLaSession(const QString &pSession) const
{
    return mailDuJeton(QStringLiteral("session"), pSession);
}

// Only the hash is stored, so the returned text is the only copy of the working token; empty when
// the insert failed.
QString TBaseComptes::nouveauJeton(const QString &pGenre, const QString &pMail, int pValiditeSecondes)
{
    const QString vJeton = aleatoire(16);
    if (!execute(QStringLiteral("INSERT INTO jetons (Genre, HashJeton, Mail, Expire) VALUES (?, ?, ?, ?)"),
                 {pGenre, hacheJeton(vJeton), pMail, maintenant() + pValiditeSecondes}))
        return {};
    return vJeton;
}

// Expire must be strictly later than now, so a token dies on its expiry second. An empty token
// returns empty without a query.
QString TBaseComptes::mailDuJeton(const QString &pGenre, const QString &pJeton) const
{
    if (pJeton.isEmpty())
        return {};
    QSqlQuery vRequete(QSqlDatabase::database(FConnexion));
    vRequete.prepare(QStringLiteral("SELECT Mail FROM jetons WHERE Genre = ? AND HashJeton = ? AND Expire > ?"));
    vRequete.addBindValue(pGenre);
    vRequete.addBindValue(hacheJeton(pJeton));
    vRequete.addBindValue(maintenant());
    return vRequete.exec() && vRequete.next() ? vRequete.value(0).toString() : QString();
}

void TBaseComptes::retireJeton(const QString &pGenre, const QString &pJeton)
{
    execute(QStringLiteral("DELETE FROM jetons WHERE Genre = ? AND HashJeton = ?"), {pGenre, hacheJeton(pJeton)});
}

void TBaseComptes::enregistreMiseAJour(const QString &pMail, const QString &pLogiciel, const QString &pVersion)
{
    execute(QStringLiteral("INSERT INTO misesAJour (Mail, Logiciel, Version, Recue) VALUES (?, ?, ?, ?)"),
            {pMail, pLogiciel, pVersion, maintenant()});
}

// Format "pbkdf2-sha256$20000$<32 hex salt>$<64 hex key>"; the salt's hex text itself, not its
// decoded bytes, is fed to PBKDF2, and motDePasseCorrespond() reads it back the same way.
QString TBaseComptes::hacheMotDePasse(const QString &pMotDePasse)
{
    const QByteArray vSel = aleatoire(16).toLatin1();
    const QByteArray vHache =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, pMotDePasse.toUtf8(), vSel, ITERATIONS, 32);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(ITERATIONS)
        .arg(QString::fromLatin1(vSel), QString::fromLatin1(vHache.toHex()));
}

// Hex salt and hex key contain no '$', so a well-formed hash splits into exactly four parts. An
// empty password, another scheme or a non-positive count all give false before any derivation.
bool TBaseComptes::motDePasseCorrespond(const QString &pMotDePasse, const QString &pHache)
{
    const QStringList vParties = pHache.split(QLatin1Char('$'));
    if (vParties.size() != 4 || vParties.at(0) != QLatin1String("pbkdf2-sha256") || pMotDePasse.isEmpty())
        return false;
    const int vIterations = vParties.at(1).toInt();
    if (vIterations <= 0)
        return false;
    const QByteArray vAttendu = QByteArray::fromHex(vParties.at(3).toLatin1());
    const QByteArray vCalcule = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, pMotDePasse.toUtf8(),
                                                                   vParties.at(2).toLatin1(), vIterations, 32);
    // Compared in constant time.
    if (vAttendu.size() != vCalcule.size())
        return false;
    // Every byte is ORed into the difference instead of returning at the first mismatch, so the
    // time taken does not depend on where the bytes differ.
    unsigned char vDifference = 0;
    for (qsizetype vIndex = 0; vIndex < vAttendu.size(); ++vIndex)
        vDifference |= static_cast<unsigned char>(vAttendu.at(vIndex) ^ vCalcule.at(vIndex));
    return vDifference == 0;
}
