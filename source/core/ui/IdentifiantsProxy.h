#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLineEdit;

// The current text of a message key, in the user's language (the message catalogue's lookup,
// given by the program: this library sits below the translation engine).
using TTexteProxy = std::function<QString(const QString &pCle)>;

// Asks the user for a proxy's credentials. Opened without waiting (the window's thread goes on);
// its answer comes back through the accepted signal.
class TfrmIdentifiantsProxy : public QDialog
{
    Q_OBJECT

public:
    TfrmIdentifiantsProxy(const QString &pHote, quint16 pPort, bool pRefuses, const TTexteProxy &pTexte,
                          QWidget *pParent = nullptr);

    QString utilisateur() const;
    QString motDePasse() const;
    bool memoriser() const;

private:
    QLineEdit *edUtilisateur;
    QLineEdit *edMotDePasse;
    QCheckBox *cbMemoriser;
};

// The window layer's answer to proxies that want credentials: the ones the desktop's secret
// store remembers, otherwise the user's, asked in TfrmIdentifiantsProxy. Remembered credentials
// go to the secret store only; without one they last for the run.
class TGardienProxy : public QObject
{
    Q_OBJECT

public:
    explicit TGardienProxy(TTexteProxy pTexte, QObject *pParent = nullptr);

    // The secret store's entry for a proxy.
    static QString cleSecrete(const QString &pHote, quint16 pPort);

private:
    void demande(const QString &pHote, quint16 pPort, bool pRefuses);
    void afficheLeDialogue(const QString &pHote, quint16 pPort, bool pRefuses);
    void memorise(const QString &pHote, quint16 pPort, const QString &pUtilisateur, const QString &pMotDePasse);

    TTexteProxy FTexte;
};
