#pragma once

#include "ClientLogiciel.h"

#include <QByteArray>
#include <QJsonValue>

#include <memory>

// The account records as JSON: on the wire of the cloud service (the object-marshalling layout,
// fields named as the record's) and in the one-line account cache (member names in lower camel
// case). Both writers produce pure ASCII.
namespace jsoncompte {

enum class TStyle {
    Corps, // request bodies: every character below 32 or above 127 as a \u escape
    Cache, // account cache: also "/" escaped, and the usual short escapes \b \t \n \f \r
};

// A JSON string literal with its quotes.
QByteArray chaine(const QString &pTexte, TStyle pStyle);

// {"type":"u_clientLogiciel.TClient","id":1,"fields":{...}}, or null without a record.
QByteArray clientVersJson(const TClient *pClient);
QByteArray logicielVersJson(const TLogiciel *pLogiciel);

// Reads a record from its wire form. A JSON null gives no record; false when the value is not
// a record (a failed call for the caller).
bool clientDepuisJson(const QJsonValue &pValeur, std::unique_ptr<TClient> &pClient);
bool logicielDepuisJson(const QJsonValue &pValeur, std::unique_ptr<TLogiciel> &pLogiciel);

// The account cache's line, without its line break.
QByteArray clientVersLigneCache(const TClient &pClient);
// The record of a cache line; none when the line is not a JSON object.
std::unique_ptr<TClient> clientDepuisLigneCache(const QByteArray &pLigne);

} // namespace jsoncompte
