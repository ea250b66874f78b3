#!/bin/sh
# Demo installer of Zelvo Selector 2.1.0.3: installs the program under the program-files folder,
# with its version file beside it.
set -eu
racine="${ZELVO_PROGRAM_FILES:-/opt}"
cible="$racine/Zelvo/Selector/Selector"
mkdir -p "$(dirname "$cible")"
cat > "$cible" <<'PROGRAMME'
#!/bin/sh
echo "Zelvo Selector 2.1.0.3 (demo program)"
PROGRAMME
chmod 755 "$cible"
printf '%s\n' "2.1.0.3" > "$cible.version"
echo "Zelvo Selector 2.1.0.3 installed: $cible"
