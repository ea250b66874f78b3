#!/usr/bin/env python3
"""Writes source/account/TablePays.cpp: the 227 countries of the account's country table in
French, English, German, Dutch, Spanish and Italian.

The French names and their order are the hub's own (the stored country index is a position in
this order and must never move). In the other five languages, the name the hub shows for a
country (its text in the shipped message table res/traductions/Messages.csv) is the name of the
table: the sign-up stores the name shown in the country box, and that name must lead back to its
country at the next start. Where the message table has no text in a language, the name comes from
Debian's iso-codes package (apt-get install iso-codes): the English ISO 3166 names and their
gettext translations. A few names are adjusted below, each for a stated reason.

Usage: tools/pays/genere_pays.py [output file]
       tools/pays/genere_pays.py --cles    (prints the countries' message keys, a CSV line each:
                                            key;French;English;German;Dutch;Spanish;Italian)
"""

import csv
import gettext
import json
import os
import sys

ISO = "/usr/share/iso-codes/json"
MESSAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "res", "traductions", "Messages.csv")
LOCALES = "/usr/share/locale"

# (French name, ISO 3166 alpha-2 code) in the table's fixed order. AN and FX were withdrawn
# from ISO 3166-1 and are taken from ISO 3166-3.
PAYS = [
    ("Afghanistan", "AF"), ("Afrique du Sud", "ZA"), ("Albanie", "AL"), ("Algérie", "DZ"),
    ("Allemagne", "DE"), ("Andorre", "AD"), ("Angola", "AO"), ("Anguilla", "AI"),
    ("Antigua et Barbade", "AG"), ("Antilles néerlandaises", "AN"), ("Arabie Saoudite", "SA"),
    ("Argentine", "AR"), ("Arménie", "AM"), ("Aruba", "AW"), ("Australie", "AU"), ("Autriche", "AT"),
    ("Azerbaïdjan", "AZ"), ("Bahamas", "BS"), ("Bahrein", "BH"), ("Bangladesh", "BD"),
    ("Barbade", "BB"), ("Belgique", "BE"), ("Belize", "BZ"), ("Bénin", "BJ"), ("Bermudes", "BM"),
    ("Bhoutan", "BT"), ("Biélorussie", "BY"), ("Birmanie", "MM"), ("Bolivie", "BO"),
    ("Botswana", "BW"), ("Brésil", "BR"), ("Brunei Darussalam", "BN"), ("Bulgarie", "BG"),
    ("Burkina Faso", "BF"), ("Burundi", "BI"), ("Cambodge", "KH"), ("Cameroun", "CM"),
    ("Canada", "CA"), ("Cap Vert", "CV"), ("Cayman", "KY"),
    ("Centre-Afrique", "CF"), ("Chili", "CL"), ("Chine", "CN"), ("Chypre", "CY"), ("Colombie", "CO"),
    ("Comores", "KM"), ("Congo", "CG"), ("Corée du Nord", "KP"), ("Corée du Sud", "KR"),
    ("Costa Rica", "CR"), ("Côte d'Ivoire", "CI"), ("Croatie", "HR"), ("Cuba", "CU"),
    ("Danemark", "DK"), ("Djibouti", "DJ"), ("Dominique", "DM"), ("Egypte", "EG"),
    ("El Salvador", "SV"), ("Emirats Arabes unis", "AE"), ("Equateur", "EC"),
    ("Erythrée", "ER"), ("Espagne", "ES"), ("Estonie", "EE"), ("Etats-Unis", "US"),
    ("Ethiopie", "ET"), ("Falkland", "FK"), ("Féroé", "FO"), ("Fidji", "FJ"), ("Finlande", "FI"),
    ("France", "FR"), ("France métropolitaine", "FX"), ("Gabon", "GA"), ("Gambie", "GM"),
    ("Géorgie", "GE"), ("Ghana", "GH"), ("Gibraltar", "GI"), ("Grande-Bretagne", "GB"),
    ("Grèce", "GR"), ("Grenade", "GD"), ("Groenland", "GL"),
    ("Guadeloupe", "GP"), ("Guam", "GU"), ("Guatemala", "GT"), ("Guinée", "GN"),
    ("Guinée Bissau", "GW"), ("Guyane", "GY"), ("Guyane française", "GF"), ("Haïti", "HT"),
    ("Honduras", "HN"), ("Hong Kong", "HK"), ("Hongrie", "HU"), ("Ile Christmas", "CX"),
    ("Ile Maurice", "MU"), ("Iles Bouvet", "BV"), ("Iles Cocos", "CC"), ("Iles Cook", "CK"),
    ("Iles Heard et Mac Donald", "HM"), ("Iles Salomon", "SB"),
    ("Iles Svalbaard et Jan Mayen", "SJ"), ("Iles Turques et Caïques", "TC"),
    ("Iles Vierges britanniques", "VG"), ("Iles Vierges des Etats-Unis", "VI"), ("Inde", "IN"),
    ("Indonésie", "ID"), ("Irak", "IQ"), ("Iran", "IR"), ("Irlande", "IE"), ("Islande", "IS"),
    ("Israël", "IL"), ("Italie", "IT"), ("Jamaïque", "JM"), ("Japon", "JP"), ("Jordanie", "JO"),
    ("Kazakhstan", "KZ"), ("Kenya", "KE"), ("Kirghizistan", "KG"), ("Kiribati", "KI"),
    ("Koweït", "KW"), ("Laos", "LA"), ("Lesotho", "LS"),
    ("Lettonie", "LV"), ("Liban", "LB"), ("Libéria", "LR"), ("Libye", "LY"),
    ("Liechtenstein", "LI"), ("Lituanie", "LT"), ("Luxembourg", "LU"), ("Macao", "MO"),
    ("Madagascar", "MG"), ("Malaisie", "MY"), ("Malawi", "MW"), ("Maldives", "MV"), ("Malte", "MT"),
    ("Maroc", "MA"), ("Martinique", "MQ"), ("Mauritanie", "MR"), ("Mayotte", "YT"), ("Mexice", "MX"),
    ("Micronésie", "FM"), ("Moldavie", "MD"),
    ("Monaco", "MC"), ("Mongolie", "MN"), ("Montserrat", "MS"), ("Mozambique", "MZ"),
    ("Namibie", "NA"), ("Nauru", "NR"), ("Népal", "NP"), ("Nicaragua", "NI"), ("Niger", "NE"),
    ("Nigéria", "NG"), ("Niue", "NU"), ("Norfolk", "NF"), ("Norvège", "NO"),
    ("Nouvelle Calédonie", "NC"), ("Nouvelle Zélande", "NZ"), ("Oman", "OM"),
    ("Ouzbékistan", "UZ"), ("Pakistan", "PK"), ("Palau", "PW"), ("Panama", "PA"),
    ("Papouasie Nouvelle Guinée", "PG"), ("Paraguay", "PY"), ("Pays-Bas", "NL"), ("Pérou", "PE"),
    ("Philippines", "PH"), ("Pitcairn", "PN"), ("Pologne", "PL"), ("Polynésie française", "PF"),
    ("Porto-Rico", "PR"), ("Portugal", "PT"), ("Qatar", "QA"), ("République de Macédoine", "MK"),
    ("République dominicaine", "DO"), ("République Slovaque", "SK"), ("Réunion", "RE"),
    ("Roumanie", "RO"), ("Russie", "RU"), ("Rwanda", "RW"), ("Sahara occidental", "EH"),
    ("Saint Kitts et Nevis", "KN"),
    ("Saint Pierre et Miquelon", "PM"), ("Saint Tomé et Principe", "ST"),
    ("Saint Vincent et Grenadines", "VC"), ("Sainte Hélène", "SH"), ("Sainte Lucie", "LC"),
    ("Samoa américain", "AS"), ("Samoa occidental", "WS"), ("San Marin", "SM"), ("Sénégal", "SN"),
    ("Seychelles", "SC"), ("Sierra Leone", "SL"), ("Singapour", "SG"), ("Slovénie", "SI"),
    ("Somalie", "SO"), ("Soudan", "SD"), ("Sri Lanka", "LK"), ("Suède", "SE"), ("Suisse", "CH"),
    ("Surinam", "SR"), ("Swaziland", "SZ"),
    ("Syrie", "SY"), ("Tadjikistan", "TJ"), ("Taïwan", "TW"), ("Tanzanie", "TZ"), ("Tchad", "TD"),
    ("Tchéquie", "CZ"), ("Thaïlande", "TH"), ("Timor oriental", "TL"), ("Togo", "TG"),
    ("Tokelau", "TK"), ("Tonga", "TO"), ("Trinité et Tobago", "TT"), ("Tunisie", "TN"),
    ("Turkménistan", "TM"), ("Turquie", "TR"), ("Tuvalu", "TV"), ("Ukraine", "UA"),
    ("Uruguay", "UY"), ("Vanuatu", "VU"), ("Vatican", "VA"),
    ("Vénézuela", "VE"), ("Vietnam", "VN"), ("Wallis et Futuna", "WF"), ("Yemen", "YE"),
    ("Zaïre (République Démocratique du Congo)", "CD"), ("Zambie", "ZM"), ("Zimbabwe", "ZW"),
]

LANGUES = ["en", "de", "nl", "es", "it"]

# Names chosen over the ISO ones, by (language, code), with the reason.
AJUSTEMENTS = {
    # The hub's own texts call this country "Great Britain" in English.
    ("en", "GB"): "Great Britain",
}


def noms_anglais():
    """English name (and the msgid of its translations) of every code."""
    noms = {}
    with open(os.path.join(ISO, "iso_3166-1.json"), encoding="utf-8") as f:
        for pays in json.load(f)["3166-1"]:
            noms[pays["alpha_2"]] = ("iso_3166-1", pays.get("common_name"), pays["name"])
    with open(os.path.join(ISO, "iso_3166-3.json"), encoding="utf-8") as f:
        for pays in json.load(f)["3166-3"]:
            if pays["alpha_2"] in ("AN", "FX"):
                noms[pays["alpha_2"]] = ("iso_3166-3", None, pays["name"])
    return noms


def traduction(domaine, langue):
    if langue == "en":
        return gettext.NullTranslations()
    return gettext.translation(domaine, LOCALES, languages=[langue])


def nom(langue, code, noms, affiches=None, francais=None):
    if affiches is not None and francais in affiches.get(langue.upper(), {}):
        return affiches[langue.upper()][francais]
    if (langue, code) in AJUSTEMENTS:
        return AJUSTEMENTS[(langue, code)]
    domaine, commun, officiel = noms[code]
    t = traduction(domaine, langue)
    # The short common name ("Bolivia") reads better than the formal one, when it is translated.
    if commun:
        traduit = t.gettext(commun)
        if langue == "en" or traduit != commun:
            return traduit
    return t.gettext(officiel)


def noms_affiches():
    """The country names of the shipped message table: {column: {French name: text}}, empty texts
    left out."""
    with open(MESSAGES, encoding="utf-8-sig", newline="") as f:
        lignes = list(csv.reader(f, delimiter=";"))
    colonnes = lignes[0]
    par_cle = {ligne[0]: ligne for ligne in lignes[1:] if ligne}
    affiches = {colonne: {} for colonne in colonnes[1:]}
    for francais, _ in PAYS:
        ligne = par_cle.get(cle_message(francais))
        if ligne is None:
            raise SystemExit(f"no message {cle_message(francais)} in {MESSAGES}")
        for numero, colonne in enumerate(colonnes[1:], start=1):
            if numero < len(ligne) and ligne[numero]:
                affiches[colonne][francais] = ligne[numero]
    return affiches


def verifie_affiches(listes, affiches):
    """Every name the country box can show, in every column of the message table, must lead back
    to its own country through the table (a column without a list of its own is read in the others)."""
    index_du_nom = {}
    for liste in listes.values():
        for index, texte in enumerate(liste):
            index_du_nom.setdefault(texte.casefold(), index)
    for colonne, noms in affiches.items():
        for index, (francais, _) in enumerate(PAYS):
            texte = noms.get(francais)
            if texte is not None and index_du_nom.get(texte.casefold()) != index:
                raise SystemExit(f"{colonne} '{texte}' shown for {francais} does not lead back to index {index}")


def verifie_unicite(listes):
    """A name must lead to one index whatever the language it is read in."""
    vus = {}
    for langue, liste in listes.items():
        for index, texte in enumerate(liste):
            cle = texte.casefold()
            if cle in vus and vus[cle][1] != index:
                raise SystemExit(f"'{texte}' ({langue}, {index}) is also {vus[cle]}")
            vus.setdefault(cle, (langue, index))


def cpp(texte):
    return "u\"" + texte.replace("\\", "\\\\").replace("\"", "\\\"") + "\""


def cle_message(francais):
    """The message key of a country's display name: its French name without spaces, hyphens,
    apostrophes and parentheses."""
    return "lb_userLogin_" + "".join(c for c in francais if c not in " -'()")


def main():
    if sys.argv[1:] == ["--cles"]:
        noms = noms_anglais()
        for francais, code in PAYS:
            print(";".join([cle_message(francais), francais] + [nom(langue, code, noms) for langue in LANGUES]))
        return
    sortie = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "source", "account", "TablePays.cpp")
    assert len(PAYS) == 227
    noms = noms_anglais()
    affiches = noms_affiches()
    listes = {"fr": [francais for francais, _ in PAYS]}
    for francais, _ in PAYS:
        if affiches["FR"].get(francais, francais) != francais:
            raise SystemExit(f"the French message of {francais} reads {affiches['FR'][francais]}")
    for langue in LANGUES:
        listes[langue] = [nom(langue, code, noms, affiches, francais) for francais, code in PAYS]
    verifie_unicite(listes)
    verifie_affiches(listes, affiches)

    lignes = [
        "// Generated by tools/pays/genere_pays.py from the French names and Debian's iso-codes.",
        "// Do not edit: change the script and run it again.",
        "",
        "#include \"TablePays.h\"",
        "",
        "namespace tablepays {",
        "",
    ]
    noms_cpp = {"fr": "FRANCAIS", "en": "ANGLAIS", "de": "ALLEMAND", "nl": "NEERLANDAIS",
                "es": "ESPAGNOL", "it": "ITALIEN"}
    for langue in ["fr"] + LANGUES:
        lignes.append(f"const std::array<const char16_t *, NOMBRE_PAYS> {noms_cpp[langue]} = {{")
        for index, texte in enumerate(listes[langue]):
            lignes.append(f"    {cpp(texte)}, // {index}")
        lignes.append("};")
        lignes.append("")
    lignes.append("} // namespace tablepays")
    with open(sortie, "w", encoding="utf-8") as f:
        f.write("\n".join(lignes) + "\n")


if __name__ == "__main__":
    main()
