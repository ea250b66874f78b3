#include "TranslationDonnees.h"

#include "BoiteMessage.h"
#include "EcritureAtomique.h"
#include "CsvTraduction.h"
#include "MessagesCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <optional>
#include <utility>

Q_LOGGING_CATEGORY(lcTraduction, "zelvo.translation")

const QString TTranslationDonnees::FICHIER_MESSAGES = QStringLiteral("Messages.csv");
const QString TTranslationDonnees::FICHIER_CONTROLS = QStringLiteral("Controls.csv");
const QString TTranslationDonnees::FICHIER_LIBRARY = QStringLiteral("Library.csv");

namespace {

// The content of a file, or nothing when it does not exist or cannot be read.
std::optional<QByteArray> contenuDuFichier(const QString &pChemin)
{
    QFile vFichier(pChemin);
    if (!vFichier.exists())
        return std::nullopt;
    if (!vFichier.open(QIODevice::ReadOnly)) {
        qCWarning(lcTraduction) << "cannot read" << pChemin << vFichier.errorString();
        return std::nullopt;
    }
    return vFichier.readAll();
}

// Replaces the file at once with the content, or removes it when there is none.
bool ecritOuSupprime(const QString &pChemin, const std::optional<QByteArray> &pContenu)
{
    if (!pContenu) {
        if (!QFile::exists(pChemin) || QFile::remove(pChemin))
            return true;
        qCWarning(lcTraduction) << "cannot remove" << pChemin;
        return false;
    }
    if (const std::optional<QString> vErreur = TEcritureAtomique::ecritFichier(pChemin, *pContenu)) {
        qCWarning(lcTraduction) << "table not written:" << *vErreur;
        return false;
    }
    return true;
}

// The layout shared by both tables: the key first, the 14 languages last, and in the control
// table the native text between them.
int premiereColonneDesLangues(int pNbColonnes)
{
    return pNbColonnes - LANGUE_MAX;
}

// False when the file holds rows that could not be taken: it could not be read, or it has another
// number of columns.
bool ajouteLesLignes(TListeTranslation &pListe, const QString &pChemin, int pNbColonnes)
{
    const std::optional<QByteArray> vContenu = contenuDuFichier(pChemin);
    if (!vContenu) {
        // Without it every text of the hub shows as its key: the log says where it was looked for.
        if (!QFileInfo::exists(pChemin))
            qCWarning(lcTraduction) << "translation table missing:" << pChemin;
        return !QFileInfo::exists(pChemin);
    }
    const csvTraduction::TTableCsv vTable = csvTraduction::lis(*vContenu);
    if (vTable.nbColonnes != pNbColonnes) {
        if (vTable.lignes.isEmpty())
            return true;
        qCWarning(lcTraduction) << pChemin << "has" << vTable.nbColonnes << "columns instead of" << pNbColonnes;
        return false;
    }
    const int vPremiereLangue = premiereColonneDesLangues(pNbColonnes);
    for (qsizetype vLigne = 1; vLigne < vTable.lignes.size(); ++vLigne) {
        const QStringList &vChamps = vTable.lignes[vLigne];
        auto vRangee = std::make_unique<TTranslationLigne>();
        vRangee->id = vChamps.value(0);
        if (vPremiereLangue > 1)
            vRangee->textefiche = vChamps.value(1);
        for (int vLangue = LANGUE_MIN; vLangue <= LANGUE_MAX; ++vLangue)
            vRangee->texte(vLangue) = vChamps.value(vPremiereLangue + vLangue - 1);
        pListe.push_back(std::move(vRangee));
    }
    return true;
}

std::optional<QByteArray> contenuDeLaTable(const TListeTranslation &pListe, int pNbColonnes)
{
    if (pListe.empty())
        return std::nullopt;
    const int vPremiereLangue = premiereColonneDesLangues(pNbColonnes);
    QList<QStringList> vLignes;
    vLignes.reserve(static_cast<qsizetype>(pListe.size()) + 1);
    QStringList vEntete = {QStringLiteral("Id")};
    if (vPremiereLangue > 1)
        vEntete.append(QStringLiteral("Native"));
    for (int vLangue = LANGUE_MIN; vLangue <= LANGUE_MAX; ++vLangue)
        vEntete.append(getCodeLangue(vLangue));
    vLignes.append(vEntete);
    for (const auto &vRangee : pListe) {
        QStringList vChamps = {vRangee->id};
        if (vPremiereLangue > 1)
            vChamps.append(vRangee->textefiche);
        for (const QString &vTexte : vRangee->tabtexte)
            vChamps.append(vTexte);
        vLignes.append(vChamps);
    }
    return csvTraduction::ecris(vLignes);
}

} // namespace

QString &TTranslationLigne::texte(int pLangue)
{
    Q_ASSERT(estUnNumeroDeLangue(pLangue));
    return tabtexte[static_cast<std::size_t>(pLangue - 1)];
}

const QString &TTranslationLigne::texte(int pLangue) const
{
    Q_ASSERT(estUnNumeroDeLangue(pLangue));
    return tabtexte[static_cast<std::size_t>(pLangue - 1)];
}

QString majusculesAscii(const QString &pTexte)
{
    QString vTexte = pTexte;
    for (QChar &vCaractere : vTexte) {
        if (vCaractere >= QLatin1Char('a') && vCaractere <= QLatin1Char('z'))
            vCaractere = QChar(vCaractere.unicode() - 'a' + 'A');
    }
    return vTexte;
}

QString fenetreDeLaCle(const QString &pCle)
{
    return pCle.section(QLatin1Char('.'), 0, 0);
}

TTranslationDonnees::TTranslationDonnees() = default;
TTranslationDonnees::~TTranslationDonnees() = default;

void TTranslationDonnees::LoadCsv(const QString &pPath)
{
    // An empty folder would read the tables of the current folder, or of "/" once completed.
    if (pPath.isEmpty()) {
        qCWarning(lcTraduction) << "no folder to read the translation tables from";
        return;
    }
    FPathcsv = pPath.endsWith(QLatin1Char('/')) ? pPath : pPath + QLatin1Char('/');
    FTablesNonLues.clear();
    if (!ajouteLesLignes(FMessages, FPathcsv + FICHIER_MESSAGES, NB_COLONNES_MESSAGES))
        FTablesNonLues.insert(FICHIER_MESSAGES);
    if (!ajouteLesLignes(FControls, FPathcsv + FICHIER_CONTROLS, NB_COLONNES_CONTROLS))
        FTablesNonLues.insert(FICHIER_CONTROLS);
    if (const std::optional<QByteArray> vContenu = contenuDuFichier(FPathcsv + FICHIER_LIBRARY))
        FListeLibrary.append(csvTraduction::lisLignesSimples(*vContenu));
    else if (QFileInfo::exists(FPathcsv + FICHIER_LIBRARY))
        FTablesNonLues.insert(FICHIER_LIBRARY);
}

bool TTranslationDonnees::SaveCsv() const
{
    // Without a folder from LoadCsv the files would land in whatever the current folder is.
    if (FPathcsv.isEmpty()) {
        qCWarning(lcTraduction) << "no folder to save the translation tables into";
        return false;
    }
    if (!QDir().mkpath(FPathcsv))
        boiteMessage::affiche(boiteMessage::TGenre::Erreur, QStringLiteral("problème création ") + FPathcsv);
    // A table whose rows were never read would be written without them: it is left as it is.
    const auto vEcrit = [this](const QString &pNom, const std::optional<QByteArray> &pContenu) {
        if (!FTablesNonLues.contains(pNom))
            return ecritOuSupprime(FPathcsv + pNom, pContenu);
        qCWarning(lcTraduction) << "not replacing" << FPathcsv + pNom << "whose rows could not be read";
        return false;
    };
    const bool vMessages = vEcrit(FICHIER_MESSAGES, contenuDeLaTable(FMessages, NB_COLONNES_MESSAGES));
    const bool vControls = vEcrit(FICHIER_CONTROLS, contenuDeLaTable(FControls, NB_COLONNES_CONTROLS));
    const bool vLibrary = vEcrit(
        FICHIER_LIBRARY,
        FListeLibrary.isEmpty() ? std::nullopt : std::optional(csvTraduction::ecrisLignesSimples(FListeLibrary)));
    return vMessages && vControls && vLibrary;
}

void TTranslationDonnees::AddLigneControl(const QString &pOldid, const QString &pId, const QString &pTextefiche,
                                          bool pIscsv)
{
    auto vLigne = std::make_unique<TTranslationLigne>();
    vLigne->isCsv = pIscsv;
    vLigne->oldid = pOldid;
    vLigne->id = pId;
    vLigne->textefiche = pTextefiche;
    if (!pIscsv)
        vLigne->texteCollecte = pTextefiche;
    FControls.push_back(std::move(vLigne));
    if (!pIscsv)
        noteFenetreCollectee(fenetreDeLaCle(pId));
}

TTranslationLigne *TTranslationDonnees::TIndexControls::cherche(const QString &pCle) const
{
    if (TTranslationLigne *vLigne = parOldid.value(pCle))
        return vLigne;
    return parId.value(pCle);
}

TTranslationDonnees::TIndexControls TTranslationDonnees::indexeLesControls(bool pCollecteesSeulement) const
{
    TIndexControls vIndex;
    vIndex.parOldid.reserve(static_cast<qsizetype>(FControls.size()));
    vIndex.parId.reserve(static_cast<qsizetype>(FControls.size()));
    for (const auto &vLigne : FControls) {
        if (pCollecteesSeulement && vLigne->isCsv)
            continue;
        if (!vIndex.parOldid.contains(vLigne->oldid))
            vIndex.parOldid.insert(vLigne->oldid, vLigne.get());
        if (!vIndex.parId.contains(vLigne->id))
            vIndex.parId.insert(vLigne->id, vLigne.get());
    }
    return vIndex;
}

void TTranslationDonnees::SynchroniseControls()
{
    const TIndexControls vCollectees = indexeLesControls(true);
    // The first file row of each collected control: where the control stays in the list.
    QHash<const TTranslationLigne *, const TTranslationLigne *> vPremiereLigne;
    // File rows in file order, so that of two rows with one key the later one wins.
    for (const auto &vLigne : FControls) {
        if (!vLigne->isCsv)
            continue;
        if (TTranslationLigne *vCollectee = vCollectees.cherche(vLigne->id)) {
            vCollectee->tabtexte = vLigne->tabtexte;
            // The file's native text is the translators' reference, and the one saved: the control
            // may show a translated text by now, or one the program filled in (a name, an address).
            vCollectee->textefiche = vLigne->textefiche;
            if (!vPremiereLigne.contains(vCollectee))
                vPremiereLigne.insert(vCollectee, vLigne.get());
        }
    }

    // A new control goes after the control collected before it that has a row; before the first
    // one that has a row when none before has; at the end when none has.
    QHash<const TTranslationLigne *, std::vector<TTranslationLigne *>> vAvant;
    QHash<const TTranslationLigne *, std::vector<TTranslationLigne *>> vApres;
    std::vector<TTranslationLigne *> vALaFin;
    const TTranslationLigne *vPrecedente = nullptr;
    std::vector<TTranslationLigne *> vNouvelles;
    for (const auto &vLigne : FControls) {
        if (vLigne->isCsv)
            continue;
        if (!vPremiereLigne.contains(vLigne.get())) {
            vNouvelles.push_back(vLigne.get());
            continue;
        }
        auto &vPlace = vPrecedente ? vApres[vPrecedente] : vAvant[vLigne.get()];
        vPlace.insert(vPlace.end(), vNouvelles.cbegin(), vNouvelles.cend());
        vNouvelles.clear();
        vPrecedente = vLigne.get();
    }
    auto &vPlaceDesDernieres = vPrecedente ? vApres[vPrecedente] : vALaFin;
    vPlaceDesDernieres.insert(vPlaceDesDernieres.end(), vNouvelles.cbegin(), vNouvelles.cend());

    std::vector<TTranslationLigne *> vOrdre;
    vOrdre.reserve(FControls.size());
    for (const auto &vLigne : FControls) {
        if (!vLigne->isCsv)
            continue;
        if (TTranslationLigne *vCollectee = vCollectees.cherche(vLigne->id)) {
            if (vPremiereLigne.value(vCollectee) != vLigne.get())
                continue;
            const auto &vAvantElle = vAvant.value(vCollectee);
            vOrdre.insert(vOrdre.end(), vAvantElle.cbegin(), vAvantElle.cend());
            vOrdre.push_back(vCollectee);
            const auto &vApresElle = vApres.value(vCollectee);
            vOrdre.insert(vOrdre.end(), vApresElle.cbegin(), vApresElle.cend());
        } else if (!FFenetresCollectees.contains(fenetreDeLaCle(vLigne->id))) {
            vOrdre.push_back(vLigne.get());
        }
    }
    vOrdre.insert(vOrdre.end(), vALaFin.cbegin(), vALaFin.cend());

    // The rows move to their new places; the file rows left out are freed.
    QHash<const TTranslationLigne *, std::size_t> vPositions;
    vPositions.reserve(static_cast<qsizetype>(FControls.size()));
    for (std::size_t vPosition = 0; vPosition < FControls.size(); ++vPosition)
        vPositions.insert(FControls[vPosition].get(), vPosition);
    TListeTranslation vAvantSynchronisation = std::exchange(FControls, {});
    FControls.reserve(vOrdre.size());
    for (TTranslationLigne *vLigne : vOrdre) {
        vLigne->isCsv = true;
        FControls.push_back(std::move(vAvantSynchronisation[vPositions.value(vLigne)]));
    }
    FFenetresCollectees.clear();
}

void TTranslationDonnees::AddFormToNoTranslate(const QString &pNomForme)
{
    // The start-up names the same window at every show of the main window: it is stored once.
    if (estFormeExclue(pNomForme))
        return;
    if (FTabFormDoNotTranslate.size() >= NB_MAX_FORMES_EXCLUES) {
        boiteMessage::affiche(boiteMessage::TGenre::Information, QStringLiteral("ca dépend, ca depasse"));
        return;
    }
    FTabFormDoNotTranslate.append(pNomForme);
}

bool TTranslationDonnees::estFormeExclue(const QString &pNomForme) const
{
    const QString vNom = majusculesAscii(pNomForme);
    return std::any_of(FTabFormDoNotTranslate.cbegin(), FTabFormDoNotTranslate.cend(),
                       [&vNom](const QString &pExclue) { return majusculesAscii(pExclue) == vNom; });
}

QString TTranslationDonnees::texteDansLaLangue(const TTranslationLigne &pLigne) const
{
    // A language number out of range (a damaged settings file) reads as an empty column.
    if (estUnNumeroDeLangue(FLanguage) && !pLigne.texte(FLanguage).isEmpty())
        return pLigne.texte(FLanguage);
    return pLigne.texte(LANGUE_EN);
}

QString TTranslationDonnees::messageOuCle(const TTranslationLigne *pLigne, const QString &pCle) const
{
    const QString vTexte = pLigne ? texteDansLaLangue(*pLigne) : QString();
    return vTexte.isEmpty() ? pCle : vTexte;
}

QString TTranslationDonnees::TranslateMessage(const QString &pTexte) const
{
    const QString vCle = majusculesAscii(pTexte);
    const auto vLigne = std::find_if(FMessages.cbegin(), FMessages.cend(),
                                     [&vCle](const auto &pLigne) { return majusculesAscii(pLigne->id) == vCle; });
    return messageOuCle(vLigne != FMessages.cend() ? vLigne->get() : nullptr, pTexte);
}

QString TTranslationDonnees::TranslateControl(const QString &pTexte, bool &pOk) const
{
    auto vLigne = std::find_if(FControls.cbegin(), FControls.cend(),
                               [&pTexte](const auto &pLigne) { return pLigne->oldid == pTexte; });
    if (vLigne == FControls.cend())
        vLigne = std::find_if(FControls.cbegin(), FControls.cend(),
                              [&pTexte](const auto &pLigne) { return pLigne->id == pTexte; });
    return texteDuControl(vLigne != FControls.cend() ? vLigne->get() : nullptr, pOk);
}

QString TTranslationDonnees::texteDuControl(const TTranslationLigne *pLigne, bool &pOk) const
{
    pOk = pLigne != nullptr;
    if (!pOk || pLigne->texteCollecte.value_or(pLigne->textefiche).isEmpty())
        return {};
    return texteDansLaLangue(*pLigne);
}

void TTranslationDonnees::TranslateLesMessages(int pLang)
{
    FLanguage = pLang;
    // One look-up per key over the whole table would cost the catalogue size times the table
    // size: the table is indexed once, keeping the first row of each key.
    QHash<QString, const TTranslationLigne *> vParCle;
    vParCle.reserve(static_cast<qsizetype>(FMessages.size()));
    for (const auto &vLigne : FMessages) {
        const QString vCle = majusculesAscii(vLigne->id);
        if (!vParCle.contains(vCle))
            vParCle.insert(vCle, vLigne.get());
    }
    for (const TMessageDuCatalogue &vMessage : catalogueDesMessages()) {
        *vMessage.texte = messageOuCle(vParCle.value(majusculesAscii(vMessage.cle)), vMessage.cle);
    }
}

void TTranslationDonnees::videLesListes()
{
    FMessages.clear();
    FControls.clear();
    FListeLibrary.clear();
    FFenetresCollectees.clear();
}
