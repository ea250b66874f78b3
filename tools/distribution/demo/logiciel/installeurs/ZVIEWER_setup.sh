#!/bin/sh
# Demo installer of Zelvo Cloud Viewer 0.9.1.0: installs the program under the program-files folder,
# with its version file beside it.
set -eu
racine="${ZELVO_PROGRAM_FILES:-/opt}"
cible="$racine/Zelvo/CloudViewer/CloudViewer"
mkdir -p "$(dirname "$cible")"
cat > "$cible" <<'PROGRAMME'
#!/bin/sh
echo "Zelvo Cloud Viewer 0.9.1.0 (demo program)"
PROGRAMME
chmod 755 "$cible"
printf '%s\n' "0.9.1.0" > "$cible.version"
echo "Zelvo Cloud Viewer 0.9.1.0 installed: $cible"
