#!/bin/sh
# Demo installer of Zelvo VentiCAD 5.1.0.2: installs the program under the program-files folder,
# with its version file beside it.
set -eu
racine="${ZELVO_PROGRAM_FILES:-/opt}"
cible="$racine/Zelvo/VentiCAD/VentiCAD"
mkdir -p "$(dirname "$cible")"
cat > "$cible" <<'PROGRAMME'
#!/bin/sh
echo "Zelvo VentiCAD 5.1.0.2 (demo program)"
PROGRAMME
chmod 755 "$cible"
printf '%s\n' "5.1.0.2" > "$cible.version"
echo "Zelvo VentiCAD 5.1.0.2 installed: $cible"
