#!/bin/sh
# Demo installer of Zelvo BIM Link 1.0.2.0: installs the program under the program-files folder,
# with its version file beside it.
set -eu
racine="${ZELVO_PROGRAM_FILES:-/opt}"
cible="$racine/Zelvo/BIMLink/BIMLink"
mkdir -p "$(dirname "$cible")"
cat > "$cible" <<'PROGRAMME'
#!/bin/sh
echo "Zelvo BIM Link 1.0.2.0 (demo program)"
PROGRAMME
chmod 755 "$cible"
printf '%s\n' "1.0.2.0" > "$cible.version"
echo "Zelvo BIM Link 1.0.2.0 installed: $cible"
