#!/bin/sh
# Demo installer of Zelvo ThermiFlow 3.0.0.5: installs the program under the program-files folder,
# with its version file beside it.
set -eu
racine="${ZELVO_PROGRAM_FILES:-/opt}"
cible="$racine/Zelvo/ThermiFlow/ThermiFlow"
mkdir -p "$(dirname "$cible")"
cat > "$cible" <<'PROGRAMME'
#!/bin/sh
echo "Zelvo ThermiFlow 3.0.0.5 (demo program)"
PROGRAMME
chmod 755 "$cible"
printf '%s\n' "3.0.0.5" > "$cible.version"
echo "Zelvo ThermiFlow 3.0.0.5 installed: $cible"
