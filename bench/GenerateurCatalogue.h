#pragma once

#include <QByteArray>

// A catalogue file of pNombre programs with every key filled: three languages, three pictures with
// captions, six advantage lines, tutorials for one program in four. About 2 KB per program.
QByteArray genereCatalogue(int pNombre);
