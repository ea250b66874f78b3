#pragma once

#include "LogicielsJson.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What a catalogue file holds, read in full before anything of it reaches the catalogue.
struct TCatalogueLu {
    // The hub's own release texts: absent keys stay unset and leave the catalogue's values alone.
    std::optional<QString> nom;
    std::optional<QString> xiocd;
    std::optional<QString> derniereVersion;
    std::optional<QString> dateDeMiseAJour;
    std::optional<QString> urlDeTelechargement;
    TListeLogicielsJson logiciels;
    TListeTutorielsJson tutoriels;
};

// The body of a download as the catalogue keeps it: UTF-8 without a byte-order mark, invalid
// sequences replaced as a UTF-8 decoder does, with room after the end for the parser.
QByteArray prepareTexteJson(QByteArray pCorps);

// Parses a catalogue file. Absent keys keep defaults; a value of an unexpected kind is ignored; an
// array element that is not an object is skipped. Nothing is returned when the text is not valid
// JSON or its top level is not an object. The text may be reallocated to give the parser the room
// it reads past the end.
std::optional<TCatalogueLu> litCatalogueJson(QByteArray &pJson);
