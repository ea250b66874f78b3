#!/usr/bin/env python3
"""Writes the demo data of the distribution server into demo/ beside this script.

The output is committed, so the hub and the tests never need this script; run it again after
changing the programs below. Addresses use the marker @URL_SERVEUR@, which the server replaces
with its own base address. The Debian package and the AppImage of the demo are not written
here: the build makes them (paquets-demo.sh), and this script runs that too, to write their
digests into the list (it needs gcc, objcopy and dpkg-deb).
"""
import base64
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ICI = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.join(ICI, "demo")
LOGICIEL = os.path.join(DEMO, "logiciel")
JSON_DIR = os.path.join(LOGICIEL, "zelvoSoftwareHub", "json")
IMAGES = os.path.join(LOGICIEL, "zelvoSoftwareHub", "images")
INSTALLEURS = os.path.join(LOGICIEL, "installeurs")
URL = "@URL_SERVEUR@"
URL_IMAGES = URL + "/logiciel/zelvoSoftwareHub/images/"

HUB_VERSION = "1.0.0.0"

# The demo's release-signing key pair (a demo key: its private half is public, so it proves nothing
# outside the demo). scripts/run builds the hub with the public half, so the demo runs signed.
CLE_DEMO = os.path.join(ICI, "cle-demo")
CLE_PRIVEE = os.path.join(CLE_DEMO, "privee.pem")
CLE_PUBLIQUE = os.path.join(CLE_DEMO, "publique.hex")
# Publication counter of the demo list; raise it with each new demo list.
COMPTEUR_PUBLICATION = 3

FAMILLES = {
    "calcul": {"FR": "Calcul", "EN": "Calculation", "ES": "Cálculo"},
    "conception": {"FR": "Conception", "EN": "Design", "ES": "Diseño"},
    "chiffrage": {"FR": "Chiffrage", "EN": "Quotation", "ES": "Presupuesto"},
    "chantier": {"FR": "Chantier", "EN": "On site", "ES": "Obra"},
}
MARCHES = {
    "residentiel": {"FR": "Résidentiel", "EN": "Residential", "ES": "Residencial"},
    "tertiaire": {"FR": "Tertiaire", "EN": "Commercial", "ES": "Terciario"},
    "industrie": {"FR": "Industrie", "EN": "Industry", "ES": "Industria"},
}

# code, name, destination, colour, family, markets, catalogue version, release-list version (None:
# absent from the release list), subtitle, description, "new" marker, files (FR, ES, EN) it is in.
PROGRAMMES = [
    ("ZSELECTOR", "Zelvo Selector", "desktop", "1F53B7", "calcul", ["residentiel", "tertiaire"], "2.1.0.0", "2.1.0.3",
     {"FR": "Sélection des centrales", "EN": "Air handling unit selection", "ES": "Selección de climatizadores"},
     {"FR": "Choisissez la centrale adaptée à chaque projet.", "EN": "Pick the right air handling unit for every project.",
      "ES": "Elija el climatizador adecuado para cada proyecto."}, "", "FES"),
    ("ZACOUSTI", "Zelvo AcoustiCalc", "desktop", "7A3E9D", "calcul", ["tertiaire", "industrie"], "1.4.2.0", "1.5.0.1",
     {"FR": "Calcul acoustique des réseaux", "EN": "Duct network acoustics", "ES": "Acústica de redes de conductos"},
     {"FR": "Estimez le bruit des réseaux aérauliques.", "EN": "Estimate the noise of air duct networks.",
      "ES": "Estime el ruido de las redes de aire."}, "new", "FES"),
    ("ZTHERMI", "Zelvo ThermiFlow", "desktop", "C0392B", "calcul", ["residentiel"], "3.0.0.5", "3.0.0.5",
     {"FR": "Bilans thermiques", "EN": "Heat load calculation", "ES": "Balances térmicos"},
     {"FR": "Calculez les déperditions pièce par pièce.", "EN": "Compute heat losses room by room.",
      "ES": "Calcule las pérdidas habitación por habitación."}, "", "FE"),
    ("ZDUCT", "Zelvo DuctDesign", "desktop", "16A085", "conception", ["tertiaire", "industrie"], "4.2.0.0", "4.2.1.0",
     {"FR": "Dessin des réseaux", "EN": "Duct network design", "ES": "Diseño de redes"},
     {"FR": "Tracez et dimensionnez vos réseaux.", "EN": "Draw and size your duct networks.",
      "ES": "Dibuje y dimensione sus redes."}, "", "FES"),
    ("ZBIMLINK", "Zelvo BIM Link", "desktop", "2C3E50", "conception", ["tertiaire"], "1.0.0.0", "1.0.2.0",
     {"FR": "Objets BIM des produits", "EN": "BIM objects of the products", "ES": "Objetos BIM de los productos"},
     {"FR": "Insérez les produits dans vos maquettes.", "EN": "Insert the products into your models.",
      "ES": "Inserte los productos en sus maquetas."}, "new", "FES"),
    ("ZVENTICAD", "Zelvo VentiCAD", "desktop", "D35400", "conception", ["residentiel", "tertiaire"], "5.1.0.2", "5.1.0.2",
     {"FR": "Plans de ventilation", "EN": "Ventilation drawings", "ES": "Planos de ventilación"},
     {"FR": "Produisez les plans de ventilation.", "EN": "Produce the ventilation drawings.",
      "ES": "Produzca los planos de ventilación."}, "", "FE"),
    ("ZQUOTE", "Zelvo QuickQuote", "desktop", "27AE60", "chiffrage", ["residentiel", "tertiaire", "industrie"], "2.0.1.0", None,
     {"FR": "Devis en quelques clics", "EN": "Quotes in a few clicks", "ES": "Presupuestos en pocos clics"},
     {"FR": "Chiffrez une installation complète.", "EN": "Price a complete installation.",
      "ES": "Presupueste una instalación completa."}, "", "FES"),
    ("ZSCAN", "Zelvo Scan", "mobile", "8E44AD", "chantier", ["residentiel"], "1.2.0", None,
     {"FR": "Identification sur chantier", "EN": "On-site identification", "ES": "Identificación en obra"},
     {"FR": "Scannez la plaque d'un appareil.", "EN": "Scan the plate of a unit.",
      "ES": "Escanee la placa de un equipo."}, "new", "FES"),
    ("ZFIELD", "Zelvo Field", "mobile", "F39C12", "chantier", ["tertiaire", "industrie"], "3.3.1", None,
     {"FR": "Mise en service", "EN": "Commissioning", "ES": "Puesta en marcha"},
     {"FR": "Mettez en service depuis votre téléphone.", "EN": "Commission units from your phone.",
      "ES": "Ponga en marcha desde su teléfono."}, "", "F"),
    ("ZWEBCONF", "Zelvo Web Configurator", "web", "2980B9", "chiffrage", ["residentiel", "tertiaire"], "", None,
     {"FR": "Configurateur en ligne", "EN": "Online configurator", "ES": "Configurador en línea"},
     {"FR": "Configurez un produit dans le navigateur.", "EN": "Configure a product in the browser.",
      "ES": "Configure un producto en el navegador."}, "", "FES"),
    ("ZDOCS", "Zelvo Docs", "web", "7F8C8D", "chantier", ["residentiel", "tertiaire", "industrie"], "", None,
     {"FR": "Documentation technique", "EN": "Technical documents", "ES": "Documentación técnica"},
     {"FR": "Notices et fiches produits.", "EN": "Manuals and product sheets.",
      "ES": "Manuales y fichas de producto."}, "", "FES"),
    ("ZVIEWER", "Zelvo Cloud Viewer", "desktop-web", "34495E", "conception", ["industrie"], "0.9.0.0", "0.9.1.0",
     {"FR": "Visionneuse de projets", "EN": "Project viewer", "ES": "Visor de proyectos"},
     {"FR": "Consultez vos projets partout.", "EN": "View your projects anywhere.",
      "ES": "Consulte sus proyectos en cualquier lugar."}, "", "E"),
    ("ZCHECK", "Zelvo CheckList", "desktop", "E67E22", "chantier", ["residentiel", "tertiaire"], "1.0.0.0", "1.0.0.0",
     {"FR": "Listes de contrôle de chantier", "EN": "Site checklists", "ES": "Listas de control de obra"},
     {"FR": "Cochez les points de contrôle de chaque visite.", "EN": "Tick the checkpoints of every site visit.",
      "ES": "Marque los puntos de control de cada visita."}, "", "FES"),
    ("ZPSYCHRO", "Zelvo Psychro", "desktop", "00897B", "calcul", ["tertiaire", "industrie"], "2.0.0.0", "2.0.0.0",
     {"FR": "Diagramme de l'air humide", "EN": "Psychrometric chart", "ES": "Diagrama psicrométrico"},
     {"FR": "Tracez les évolutions de l'air humide.", "EN": "Plot the changes of humid air.",
      "ES": "Trace la evolución del aire húmedo."}, "", "FES"),
]

# The programs shipped otherwise than by an installer script: the file paquets-demo.sh makes at
# build time (served from the build tree beside the demo data, its digest in the list here), and
# the main file once installed (None: the usual one). Zelvo CheckList is a Debian package that
# installs under /opt/zelvo/zcheck/; Zelvo Psychro an AppImage, kept in ~/Applications.
LIVRAISONS = {
    "ZCHECK": ("zelvo-zcheck_1.0.0.0_all.deb", "zelvo\\zcheck\\zcheck"),
    "ZPSYCHRO": ("ZPSYCHRO.AppImage", None),
}

TUTORIELS = [
    ("ZSELECTOR", {"FR": "Prise en main de Selector", "EN": "Getting started with Selector", "ES": "Primeros pasos con Selector"},
     {"FR": "zlvDemoSF01", "EN": "zlvDemoSE01", "ES": "zlvDemoSS01"}),
    ("ZSELECTOR", {"FR": "Exporter une sélection", "EN": "Exporting a selection", "ES": "Exportar una selección"},
     {"FR": "zlvDemo0002", "EN": "zlvDemo0002", "ES": "zlvDemo0002"}),
    ("ZDUCT", {"FR": "Tracer un réseau", "EN": "Drawing a network", "ES": "Dibujar una red"},
     {"FR": "zlvDemo0003", "EN": "zlvDemo0003", "ES": "zlvDemo0003"}),
    ("ZSCAN", {"FR": "Scanner une plaque", "EN": "Scanning a plate", "ES": "Escanear una placa"},
     {"FR": "zlvDemo0004", "EN": "zlvDemo0004", "ES": "zlvDemo0004"}),
    ("ZQUOTE", {"FR": "Premier devis", "EN": "Your first quote", "ES": "Su primer presupuesto"},
     {"FR": "zlvDemo0005", "EN": "zlvDemo0005", "ES": "zlvDemo0005"}),
]

# The news of the push feed: identifier, colour, zones, trades, job functions, first and last day
# (days from the day the server serves them), number of pictures, title, subtitle, description,
# link. The file's order is the order of priority among the items visible together.
NEWS = [
    ("demo-bienvenue", "27348B", [], [], [], -30, 365, 3,
     {"FR": "Bienvenue dans le Hub", "EN": "Welcome to the Hub", "ES": "Bienvenido al Hub"},
     {"FR": "Tous vos outils Zelvo au même endroit", "EN": "All your Zelvo tools in one place",
      "ES": "Todas sus herramientas Zelvo en un solo lugar"},
     {"FR": "Installez, mettez à jour et ouvrez vos logiciels.\\nSuivez les tutoriels et les actualités.",
      "EN": "Install, update and open your programs.\\nFollow the tutorials and the news.",
      "ES": "Instale, actualice y abra sus programas.\\nSiga los tutoriales y las noticias."},
     ("https://www.zelvo.example/hub", "OPEN", {"FR": "Découvrir", "EN": "Discover", "ES": "Descubrir"})),
    ("demo-selector-21", "1F53B7", ["FR", "ES"], [1, 8], [], -10, 60, 2,
     {"FR": "Selector 2.1 est disponible", "EN": "Selector 2.1 is out", "ES": "Selector 2.1 ya está disponible"},
     {"FR": "Pour les bureaux d'études et les installateurs", "EN": "For design offices and fitters",
      "ES": "Para ingenierías e instaladores"},
     {"FR": "Nouvelles gammes de centrales et export IFC.", "EN": "New air handling unit ranges and IFC export.",
      "ES": "Nuevas gamas de climatizadores y exportación IFC."},
     ("https://www.zelvo.example/selector", "OPEN", {"FR": "En savoir plus", "EN": "Learn more", "ES": "Más información"})),
    ("demo-salon-en", "C0392B", ["EN"], [], [], -5, 20, 1,
     {"FR": "Retrouvez-nous au salon", "EN": "Meet us at the trade fair", "ES": "Visítenos en la feria"},
     {"FR": "Stand B12", "EN": "Booth B12", "ES": "Stand B12"},
     {"FR": "Démonstrations en direct.", "EN": "Live demonstrations.", "ES": "Demostraciones en directo."},
     ("https://www.zelvo.example/fair", "OPEN", {"FR": "S'inscrire", "EN": "Register", "ES": "Inscribirse"})),
    ("demo-webinaire-acousticiens", "7A3E9D", [], [], [1, 11], -2, 14, 0,
     {"FR": "Webinaire acoustique", "EN": "Acoustics webinar", "ES": "Seminario web de acústica"},
     {"FR": "Pour les acousticiens et les thermiciens", "EN": "For acoustic and thermal technicians",
      "ES": "Para acústicos y térmicos"},
     {"FR": "Une heure pour maîtriser AcoustiCalc.", "EN": "One hour to master AcoustiCalc.",
      "ES": "Una hora para dominar AcoustiCalc."},
     ("", "OPEN", {"FR": "Bientôt", "EN": "Soon", "ES": "Pronto"})),
    ("demo-a-venir", "16A085", [], [], [], 10, 40, 1,
     {"FR": "Bientôt : DuctDesign 5", "EN": "Coming: DuctDesign 5", "ES": "Próximamente: DuctDesign 5"},
     {"FR": "Pas encore visible", "EN": "Not visible yet", "ES": "Aún no visible"},
     {"FR": "Cette actualité commence dans dix jours.", "EN": "This news starts in ten days.",
      "ES": "Esta noticia empieza dentro de diez días."},
     ("https://www.zelvo.example/ductdesign", "OPEN", {"FR": "Voir", "EN": "View", "ES": "Ver"})),
    ("demo-terminee", "7F8C8D", [], [], [], -60, -1, 0,
     {"FR": "Promotion terminée", "EN": "Offer ended", "ES": "Oferta terminada"},
     {"FR": "Plus visible", "EN": "No longer visible", "ES": "Ya no visible"},
     {"FR": "Cette actualité a pris fin hier.", "EN": "This news ended yesterday.", "ES": "Esta noticia terminó ayer."},
     ("https://www.zelvo.example/offre", "MAIL", {"FR": "Voir", "EN": "View", "ES": "Ver"})),
]


def date_relative(jours):
    """The server writes the day as dd/MM/yyyy, the feed's own format, whatever its locale."""
    return "@DATE%+d@" % jours if jours else "@DATE@"


def news_json(n):
    uid, couleur, pays, metiers, fonctions, debut, fin, images, titre, sous_titre, description, lien = n
    return {
        "uniqueId": uid,
        "icone": "",
        # The hub reads a news colour with its pairs swapped (blue, green, red).
        "couleur": couleur[4:6] + couleur[2:4] + couleur[0:2],
        "actif": "1",
        "dateDebut": date_relative(debut),
        "dateFin": date_relative(fin),
        "listeImagesJson": [
            {"url": URL_IMAGES + "news_%s_%d.png" % (uid, i),
             "legende": multilingue({"FR": "Image %d" % (i + 1), "EN": "Picture %d" % (i + 1), "ES": "Imagen %d" % (i + 1)}, "FR")}
            for i in range(images)
        ],
        "titre": multilingue(titre, "FR"),
        "sousTitre": multilingue(sous_titre, "FR"),
        "description": multilingue(description, "FR"),
        "url": {"url": lien[0], "action": lien[1], "titreAction": multilingue(lien[2], "FR")},
        "activiteUtilisateur": [str(f) for f in fonctions],
        "metierUtilisateur": metiers,
        "paysActifs": pays,
    }


FICHIERS = {"F": ("live_FR.json", "FR"), "E": ("live_EN.json", "EN"), "S": ("live_ES.json", "ES")}


def png(largeur, hauteur, couleur, motif):
    """A small RGB picture: the colour, lightened by a simple pattern."""
    r, g, b = (int(couleur[i:i + 2], 16) for i in (0, 2, 4))
    lignes = bytearray()
    for y in range(hauteur):
        lignes.append(0)
        for x in range(largeur):
            clair = 0
            if motif == "icone":
                clair = 90 if largeur // 4 <= x < 3 * largeur // 4 and hauteur // 4 <= y < 3 * hauteur // 4 else 0
            elif motif == "degrade":
                clair = (x * 120) // largeur
            elif motif == "bandes":
                clair = 70 if (y // 12) % 2 == 0 else 0
            lignes += bytes((min(255, r + clair), min(255, g + clair), min(255, b + clair)))

    def bloc(genre, donnees):
        return struct.pack(">I", len(donnees)) + genre + donnees + struct.pack(">I", zlib.crc32(genre + donnees))

    return (b"\x89PNG\r\n\x1a\n" + bloc(b"IHDR", struct.pack(">IIBBBBB", largeur, hauteur, 8, 2, 0, 0, 0))
            + bloc(b"IDAT", zlib.compress(bytes(lignes), 9)) + bloc(b"IEND", b""))


def ecrit(chemin, contenu, executable=False):
    os.makedirs(os.path.dirname(chemin), exist_ok=True)
    with open(chemin, "wb") as fichier:
        fichier.write(contenu if isinstance(contenu, bytes) else contenu.encode("utf-8"))
    if executable:
        os.chmod(chemin, 0o755)


def multilingue(textes, premiere):
    """A multilingual value whose first entry (the fallback) is the file's own language."""
    ordre = [premiere] + [l for l in ("FR", "EN", "ES") if l != premiere]
    return [{"langue": l, "libelle": textes[l]} for l in ordre]


def dossier_programme(nom):
    """Main file of the installed program, relative to the program-files folder, as the feeds of
    the Windows world write it (backslashes)."""
    court = nom.replace("Zelvo ", "").replace(" ", "")
    return "Zelvo\\" + court + "\\" + court


def programme_json(p, langue):
    code, nom, destination, couleur, famille, marches, version, _, sous_titre, description, nouveaute, _ = p
    bas = code.lower()
    entree = {
        "nom": nom,
        "xiocd": code,
        "derniereVersion": version,
        "dateDeMiseAJour": "2024-03-15",
        "icone": URL_IMAGES + bas + "_icone.png",
        "description": multilingue(description, langue),
        "sousTitreLogiciel": multilingue(sous_titre, langue),
        "descriptionFull": multilingue({l: description[l] + "\\n" + sous_titre[l] + "." for l in description}, langue),
        "imagesLogiciel": [
            {"url": URL_IMAGES + bas + "_ecran%d.png" % i,
             "legende": multilingue({"FR": "Écran %d" % i, "EN": "Screen %d" % i, "ES": "Pantalla %d" % i}, langue)}
            for i in (1, 2)
        ],
        "famille": multilingue(FAMILLES[famille], langue),
        "marches": [{"langue": l, "libelle": MARCHES[m][l]} for m in marches for l in ("FR", "EN", "ES")],
        "destination": destination,
        "couleurHexa": couleur,
        "jaquette": URL_IMAGES + bas + "_jaquette.png",
        "avantages": [
            {"langue": "FR", "titre": "Rapide", "commentaire": "Un résultat en quelques minutes."},
            {"langue": "EN", "titre": "Fast", "commentaire": "A result in a few minutes."},
            {"langue": "ES", "titre": "Rápido", "commentaire": "Un resultado en pocos minutos."},
            {"langue": "FR", "titre": "Fiable", "commentaire": "Les données des produits à jour."},
            {"langue": "EN", "titre": "Reliable", "commentaire": "Up-to-date product data."},
            {"langue": "ES", "titre": "Fiable", "commentaire": "Datos de productos actualizados."},
        ],
        "nouveaute": nouveaute,
    }
    if "desktop" in destination:
        fichier, principal_installe = LIVRAISONS.get(code, (code + "_setup.sh", None))
        entree["repertoireProgramFiles"] = principal_installe or dossier_programme(nom)
        entree["urlDeTelechargement"] = URL + "/logiciel/installeurs/" + fichier
    if destination == "mobile":
        entree["storeAndroid"] = "https://play.google.com/store/apps/details?id=com.zelvo." + bas
        entree["storeApple"] = "https://apps.apple.com/app/zelvo-%s/id1%08d" % (bas, zlib.crc32(code.encode()) % 10**8)
    if destination == "web":
        entree["urlDeTelechargement"] = "https://www.zelvo.example/outils/" + bas
    return entree


def installeur(nom, dossier, version):
    chemin = dossier.replace("\\", "/")
    return f"""#!/bin/sh
# Demo installer of {nom} {version}: installs the program under the program-files folder,
# with its version file beside it.
set -eu
racine="${{ZELVO_PROGRAM_FILES:-/opt}}"
cible="$racine/{chemin}"
mkdir -p "$(dirname "$cible")"
cat > "$cible" <<'PROGRAMME'
#!/bin/sh
echo "{nom} {version} (demo program)"
PROGRAMME
chmod 755 "$cible"
printf '%s\\n' "{version}" > "$cible.version"
echo "{nom} {version} installed: $cible"
"""


def fichiers_livres():
    """The bytes of the files the build makes, made here the same way, by name."""
    with tempfile.TemporaryDirectory() as dossier:
        subprocess.run([os.path.join(ICI, "paquets-demo.sh"), dossier], check=True)
        livres = {}
        for fichier, _ in LIVRAISONS.values():
            with open(os.path.join(dossier, fichier), "rb") as entree:
                livres[fichier] = entree.read()
        return livres


def principal():
    # Only what this script writes: the video service's page beside it is kept.
    if os.path.isdir(LOGICIEL):
        shutil.rmtree(LOGICIEL)
    livres = fichiers_livres()
    for lettre, (fichier, langue) in FICHIERS.items():
        catalogue = {
            "nom": "ZelvoDigitalToolsHub",
            "xiocd": "ZELVOORLIMO",
            "derniereVersion": HUB_VERSION,
            "dateDeMiseAJour": "2024-03-01",
            "urlDeTelechargement": URL + "/logiciel/installeurs/ZelvoDigitalToolsHub_setup.sh",
            "listeLogicielsJson": [programme_json(p, langue) for p in PROGRAMMES if lettre in p[-1]],
            "listeTutorielsJson": [
                {"xiocd": code, "nom": multilingue(noms, langue),
                 "url": multilingue({l: "https://www.youtube.com/watch?v=" + videos[l] for l in videos}, langue),
                 "vignette": multilingue({l: URL_IMAGES + "tutoriel_%s_%d.png" % (code.lower(), i) for l in videos}, langue)}
                for i, (code, noms, videos) in enumerate(TUTORIELS) if any(code == p[0] and lettre in p[-1] for p in PROGRAMMES)
            ],
        }
        ecrit(os.path.join(JSON_DIR, fichier), json.dumps(catalogue, ensure_ascii=False, indent=1) + "\n")

    xml = ['<?xml version="1.0" encoding="UTF-8"?>', "<debut>", "  <LOGICIELS>"]
    for code, nom, destination, couleur, *_ in PROGRAMMES:
        bas = code.lower()
        ecrit(os.path.join(IMAGES, bas + "_icone.png"), png(64, 64, couleur, "icone"))
        ecrit(os.path.join(IMAGES, bas + "_jaquette.png"), png(320, 180, couleur, "degrade"))
        for i in (1, 2):
            ecrit(os.path.join(IMAGES, bas + "_ecran%d.png" % i), png(240, 150, couleur, "bandes" if i == 1 else "degrade"))
    for p in PROGRAMMES:
        code, nom, destination, version, version_liste = p[0], p[1], p[2], p[6], p[7]
        if "desktop" not in destination:
            continue
        publiee = version_liste or version
        if code in LIVRAISONS:
            fichier = LIVRAISONS[code][0]
            contenu = livres[fichier]
        else:
            fichier = code + "_setup.sh"
            contenu = installeur(nom, dossier_programme(nom), publiee).encode("utf-8")
            ecrit(os.path.join(INSTALLEURS, fichier), contenu, True)
        if version_liste:
            # "sha256" is our own extension of the release list: the hub checks the download against it.
            xml += [f"    <{code}>", f"      <version>{version_liste}</version>", "      <mis_a_jour>2024-04-02</mis_a_jour>",
                    f"      <nom_fichier_a_telecharger>installeurs/{fichier}</nom_fichier_a_telecharger>",
                    f"      <sha256>{hashlib.sha256(contenu).hexdigest()}</sha256>",
                    f"    </{code}>"]
    # The hub's own installer is checked like every other one.
    installeur_hub = ("#!/bin/sh\n# Demo installer of the hub itself: the demo has nothing to replace.\n"
                      "echo \"Zelvo Digital Tools Hub %s (demo): nothing to install\"\n" % HUB_VERSION).encode("utf-8")
    xml += ["    <ZELVOORLIMO>", f"      <version>{HUB_VERSION}</version>", "      <mis_a_jour>2024-03-01</mis_a_jour>",
            "      <nom_fichier_a_telecharger>installeurs/ZelvoDigitalToolsHub_setup.sh</nom_fichier_a_telecharger>",
            f"      <sha256>{hashlib.sha256(installeur_hub).hexdigest()}</sha256>",
            "    </ZELVOORLIMO>", "  </LOGICIELS>", "</debut>", ""]
    ecrit(os.path.join(LOGICIEL, "live.xml"), "\n".join(xml))
    ecrit(os.path.join(INSTALLEURS, "ZelvoDigitalToolsHub_setup.sh"), installeur_hub, True)
    ecrit(os.path.join(JSON_DIR, "push.json"),
          json.dumps({"listeNewsJson": [news_json(n) for n in NEWS]}, ensure_ascii=False, indent=1) + "\n")
    for n in NEWS:
        for i in range(n[7]):
            ecrit(os.path.join(IMAGES, "news_%s_%d.png" % (n[0], i)),
                  png(497, 270, n[1], ("degrade", "bandes", "icone")[i % 3]))
    for i, (code, _, _) in enumerate(TUTORIELS):
        couleur = next(p[3] for p in PROGRAMMES if p[0] == code)
        ecrit(os.path.join(IMAGES, "tutoriel_%s_%d.png" % (code.lower(), i)), png(160, 90, couleur, "bandes"))


def openssl(*arguments, entree=None):
    return subprocess.run(["openssl", *arguments], input=entree, capture_output=True, check=True).stdout


def signe_liste():
    """Writes live.xml.sig: an Ed25519 signature of the prefix, the counter and the list's exact
    bytes, with the counter, as the hub checks it. Makes the demo key pair when it is missing."""
    if not os.path.exists(CLE_PRIVEE):
        os.makedirs(CLE_DEMO, exist_ok=True)
        openssl("genpkey", "-algorithm", "ed25519", "-out", CLE_PRIVEE)
    # The raw public key is the last 32 bytes of its DER form.
    publique = openssl("pkey", "-in", CLE_PRIVEE, "-pubout", "-outform", "DER")[-32:]
    ecrit(CLE_PUBLIQUE, publique.hex() + "\n")
    with open(os.path.join(LOGICIEL, "live.xml"), "rb") as fichier:
        liste = fichier.read()
    message = b"zelvo-live-xml\ncompteur %d\n" % COMPTEUR_PUBLICATION + liste
    with tempfile.NamedTemporaryFile() as temporaire:
        temporaire.write(message)
        temporaire.flush()
        signature = openssl("pkeyutl", "-sign", "-rawin", "-inkey", CLE_PRIVEE, "-in", temporaire.name)
    ecrit(os.path.join(LOGICIEL, "live.xml.sig"),
          "compteur %d\nsignature %s\n" % (COMPTEUR_PUBLICATION, base64.b64encode(signature).decode("ascii")))


if __name__ == "__main__":
    # --signe-seulement signs the committed list again without writing the rest of the demo data.
    if "--signe-seulement" not in sys.argv[1:]:
        principal()
    signe_liste()
