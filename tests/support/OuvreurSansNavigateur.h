#pragma once

#include "platform/Plateforme.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <QUrl>

// Stands, while it lives, for a desktop whose opener ends without any program taking the address,
// as xdg-open does where no browser is installed: the answer comes later, when the opener ends.
class TOuvreurSansNavigateur
{
public:
    TOuvreurSansNavigateur()
        : FAncien(plateforme::installeOuvreur([this](const QUrl &pUrl, const QObject *pContexte,
                                                     std::function<void(bool)> pSuite) {
              adresses.append(pUrl.toString());
              QTimer::singleShot(0, pContexte ? pContexte : QCoreApplication::instance(), [pSuite] { pSuite(false); });
          }))
    {
    }
    ~TOuvreurSansNavigateur() { plateforme::installeOuvreur(FAncien); }
    TOuvreurSansNavigateur(const TOuvreurSansNavigateur &) = delete;
    TOuvreurSansNavigateur &operator=(const TOuvreurSansNavigateur &) = delete;

    // The addresses handed to the desktop, in order.
    QStringList adresses;

private:
    plateforme::TOuvreur FAncien;
};
