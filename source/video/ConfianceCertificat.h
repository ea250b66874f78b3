#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

// The embedded browser keeps its own store of authorities, which knows neither the system's extra
// ones nor those of ZELVO_CA_FILE. A certificate it does not know is looked at again here, with
// the trust of the hub's other clients: the system's authorities and those of ZELVO_CA_FILE.
namespace confiancecertificat {

// True when pChaine (the server's certificate first, then the ones it sent) leads, for a TLS
// server, to an authority of that trust, every certificate within its dates, and the first one
// names pHote (a host name, or an address). Blocking (it may read the system's store): run it on a
// worker.
bool chaineDeConfiance(const QList<QSslCertificate> &pChaine, const QString &pHote);

} // namespace confiancecertificat
