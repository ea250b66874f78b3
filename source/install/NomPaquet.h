#pragma once

#include "Resultat.h"

#include <QString>

#include <optional>

// What a downloaded system package says of itself, read from its metadata and never by running
// anything it holds: the name the package database will know it by, and its version.
struct TPaquetLu {
    QString nom;
    QString version; // as the database records it: "1.2.0-1" (Debian), "1.2.0-1" (version-release for RPM)
};

// Reads a Debian package (its ar archive checked here, the control fields read by dpkg-deb) or an
// RPM package (its header read here). std::nullopt for any other file, a truncated or damaged
// one, or a name no package tool would accept. Blocking: for a worker.
std::optional<TPaquetLu> lisPaquet(const QString &pFichier);

// Whether pFichier is a whole package: a Debian archive whose format, control and data members all
// lie in the file at the sizes they state, or an RPM package whose headers and payload do. Tells
// what is cut or impossible, before anything is handed to the package service. Blocking: for a worker.
TReussite verifiePaquetEntier(const QString &pFichier);

// The package name alone.
std::optional<QString> nomDuPaquet(const QString &pFichier);
