#!/bin/sh
# Demo installer of Zelvo AcoustiCalc 1.5.0.1: installs the program under the program-files folder,
# with its version file beside it.
set -eu
racine="${ZELVO_PROGRAM_FILES:-/opt}"
cible="$racine/Zelvo/AcoustiCalc/AcoustiCalc"
mkdir -p "$(dirname "$cible")"
cat > "$cible" <<'PROGRAMME'
#!/bin/sh
echo "Zelvo AcoustiCalc 1.5.0.1 (demo program)"
PROGRAMME
chmod 755 "$cible"
printf '%s\n' "1.5.0.1" > "$cible.version"
echo "Zelvo AcoustiCalc 1.5.0.1 installed: $cible"
