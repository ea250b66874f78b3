// Feeds every file of the given folders (or the given files) to a harness once: the seed corpus
// and the regression inputs replayed by ctest in every build, without libFuzzer.
#include "OutilsFuzz.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    QStringList vFichiers;
    for (int i = 1; i < argc; ++i) {
        const QFileInfo vInfo(QString::fromLocal8Bit(argv[i]));
        if (vInfo.isDir()) {
            const QDir vDossier(vInfo.filePath());
            for (const QString &vNom : vDossier.entryList(QDir::Files, QDir::Name))
                vFichiers.append(vDossier.filePath(vNom));
        } else {
            vFichiers.append(vInfo.filePath());
        }
    }
    if (vFichiers.isEmpty()) {
        std::fprintf(stderr, "no input to replay\n");
        return 1;
    }
    for (const QString &vChemin : vFichiers) {
        QFile vFichier(vChemin);
        if (!vFichier.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: cannot be read\n", qPrintable(vChemin));
            return 1;
        }
        const QByteArray vDonnees = vFichier.readAll();
        std::fprintf(stderr, "%s\n", qPrintable(QFileInfo(vChemin).fileName()));
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(vDonnees.constData()),
                               static_cast<std::size_t>(vDonnees.size()));
    }
    std::printf("%lld inputs replayed\n", static_cast<long long>(vFichiers.size()));
    return 0;
}
