/*
 * Gets credentials for a proxy that asks for them. TGardienProxy hears each request from
 * TDemandesIdentifiants and first reads an entry in the desktop's secret store. If no entry is
 * found, it opens a TfrmIdentifiantsProxy dialog. Accepted credentials go to
 * proxy::retiensIdentifiants, and when the box is ticked they are also written to the store as a
 * small JSON object. A cancelled dialog calls proxy::abandonneLaDemande. Store reads, store writes
 * and the dialog all answer asynchronously, through lambdas connected to their signals.
 */
#include "IdentifiantsProxy.h"

#include "JournalCore.h"
#include "Proxy.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <qt6keychain/keychain.h>

namespace {

// The secret store's service name for the hub's proxy credentials.
const QString SERVICE_SECRET = QStringLiteral("zelvo-hub-proxy");

} // namespace

TfrmIdentifiantsProxy::TfrmIdentifiantsProxy(const QString &pHote, quint16 pPort, bool pRefuses,
                                             const TTexteProxy &pTexte, QWidget *pParent)
    : QDialog(pParent)
{
    // Without a lookup function the key itself is shown, so every label still has some text.
    const auto vTexte = [&pTexte](const char *pCle) {
        const QString vCle = QString::fromLatin1(pCle);
        return pTexte ? pTexte(vCle) : vCle;
    };
    setObjectName(QStringLiteral("frmIdentifiantsProxy"));
    setWindowTitle(vTexte("lb_proxy"));
    // The dialog deletes itself once closed, so nothing else has to delete it.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *vColonne = new QVBoxLayout(this);
    auto *lbTexte = new QLabel(this);
    lbTexte->setObjectName(QStringLiteral("lbTexte"));
    lbTexte->setWordWrap(true);
    // The proxy's address on a line of its own: a translation needs no place for it.
    lbTexte->setText(vTexte(pRefuses ? "lb_proxyIdentifiantsRefuses" : "lb_proxyDemandeIdentification") +
                     QLatin1Char('\n') + pHote + QLatin1Char(':') + QString::number(pPort));
    vColonne->addWidget(lbTexte);

    auto *vChamps = new QFormLayout;
    edUtilisateur = new QLineEdit(this);
    edUtilisateur->setObjectName(QStringLiteral("edUtilisateur"));
    edMotDePasse = new QLineEdit(this);
    edMotDePasse->setObjectName(QStringLiteral("edMotDePasse"));
    edMotDePasse->setEchoMode(QLineEdit::Password);
    vChamps->addRow(vTexte("lb_nomDUtilisateur"), edUtilisateur);
    vChamps->addRow(vTexte("lb_userLogin_Motdepasse"), edMotDePasse);
    vColonne->addLayout(vChamps);

    cbMemoriser = new QCheckBox(vTexte("lb_memoriser"), this);
    cbMemoriser->setObjectName(QStringLiteral("cbMemoriser"));
    vColonne->addWidget(cbMemoriser);

    // Standard buttons keep the platform's order, and get object names and translated texts.
    auto *vBoutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    vBoutons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btValider"));
    vBoutons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btAnnuler"));
    vBoutons->button(QDialogButtonBox::Ok)->setText(vTexte("lb_userLogin_Valider"));
    vBoutons->button(QDialogButtonBox::Cancel)->setText(vTexte("lb_annuler"));
    connect(vBoutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(vBoutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    vColonne->addWidget(vBoutons);
}

QString TfrmIdentifiantsProxy::utilisateur() const
{
    return edUtilisateur->text();
}

QString TfrmIdentifiantsProxy::motDePasse() const
{
    return edMotDePasse->text();
}

bool TfrmIdentifiantsProxy::memoriser() const
{
    return cbMemoriser->isChecked();
}

TGardienProxy::TGardienProxy(TTexteProxy pTexte, QObject *pParent) : QObject(pParent), FTexte(std::move(pTexte))
{
    connect(TDemandesIdentifiants::instance(), &TDemandesIdentifiants::identifiantsDemandes, this,
            &TGardienProxy::demande);
}

// The host is lower-cased so that one proxy written in two cases maps to one entry; for example
// host Proxy.Local on port 3128 gives proxy.local:3128.
QString TGardienProxy::cleSecrete(const QString &pHote, quint16 pPort)
{
    return pHote.toLower() + QLatin1Char(':') + QString::number(pPort);
}

void TGardienProxy::demande(const QString &pHote, quint16 pPort, bool pRefuses)
{
    // After a refusal the stored entry is not read again: the user is asked at once.
    if (pRefuses) {
        afficheLeDialogue(pHote, pPort, true);
        return;
    }
    // Credentials remembered in an earlier run are tried before asking.
    auto *vLecture = new QKeychain::ReadPasswordJob(SERVICE_SECRET, this);
    vLecture->setKey(cleSecrete(pHote, pPort));
    connect(vLecture, &QKeychain::Job::finished, this, [this, pHote, pPort](QKeychain::Job *pTravail) {
        const auto *vTravail = static_cast<QKeychain::ReadPasswordJob *>(pTravail);
        // Missing or malformed data gives an empty object, and so an empty user name, which leads
        // to the dialog just as a read error does.
        const QJsonObject vIdentifiants = QJsonDocument::fromJson(vTravail->textData().toUtf8()).object();
        const QString vUtilisateur = vIdentifiants.value(QLatin1String("utilisateur")).toString();
        if (vTravail->error() == QKeychain::NoError && !vUtilisateur.isEmpty()) {
            proxy::retiensIdentifiants(pHote, pPort, vUtilisateur,
                                       vIdentifiants.value(QLatin1String("motDePasse")).toString());
            return;
        }
        afficheLeDialogue(pHote, pPort, false);
    });
    vLecture->start();
}

void TGardienProxy::afficheLeDialogue(const QString &pHote, quint16 pPort, bool pRefuses)
{
    // Created without a parent: it lives on its own until it closes.
    auto *vDialogue = new TfrmIdentifiantsProxy(pHote, pPort, pRefuses, FTexte);
    // With this as the context, neither handler runs once the guardian is destroyed.
    connect(vDialogue, &QDialog::accepted, this, [this, vDialogue, pHote, pPort] {
        proxy::retiensIdentifiants(pHote, pPort, vDialogue->utilisateur(), vDialogue->motDePasse());
        if (vDialogue->memoriser())
            memorise(pHote, pPort, vDialogue->utilisateur(), vDialogue->motDePasse());
    });
    connect(vDialogue, &QDialog::rejected, this, [pHote, pPort] { proxy::abandonneLaDemande(pHote, pPort); });
    // open() returns at once; the answer arrives through accepted or rejected.
    vDialogue->open();
}

void TGardienProxy::memorise(const QString &pHote, quint16 pPort, const QString &pUtilisateur,
                             const QString &pMotDePasse)
{
    auto *vEcriture = new QKeychain::WritePasswordJob(SERVICE_SECRET, this);
    // Never a plain file: without a secret store the credentials last for the run only.
    vEcriture->setInsecureFallback(false);
    vEcriture->setKey(cleSecrete(pHote, pPort));
    // Stored under the same two field names that demande reads back.
    vEcriture->setTextData(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("utilisateur"), pUtilisateur},
                                                                       {QStringLiteral("motDePasse"), pMotDePasse}})
                                                 .toJson(QJsonDocument::Compact)));
    connect(vEcriture, &QKeychain::Job::finished, this, [](QKeychain::Job *pTravail) {
        // A failed write is only logged: the credentials were already handed to
        // proxy::retiensIdentifiants, so they still serve for this run.
        if (pTravail->error() != QKeychain::NoError)
            qCInfo(lcCore) << "no secret store: the proxy credentials are kept for this run only";
    });
    vEcriture->start();
}
