#!/bin/sh
# Demo installer of Zelvo QuickQuote 2.0.1.0: installs the program under the program-files folder,
# with its version file beside it.
set -eu
racine="${ZELVO_PROGRAM_FILES:-/opt}"
cible="$racine/Zelvo/QuickQuote/QuickQuote"
mkdir -p "$(dirname "$cible")"
cat > "$cible" <<'PROGRAMME'
#!/bin/sh
echo "Zelvo QuickQuote 2.0.1.0 (demo program)"
PROGRAMME
chmod 755 "$cible"
printf '%s\n' "2.0.1.0" > "$cible.version"
echo "Zelvo QuickQuote 2.0.1.0 installed: $cible"
