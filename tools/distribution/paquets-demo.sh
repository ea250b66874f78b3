#!/usr/bin/env bash
# Makes the demo's two programs that are not installer scripts, into OUT_FOLDER:
#   zelvo-zcheck_1.0.0.0_all.deb  a Debian package installing Zelvo CheckList under /opt/zelvo/zcheck/
#   ZPSYCHRO.AppImage             a small program carrying the AppImage mark, which prints its version
# Run by the build (tools/distribution/CMakeLists.txt) and by genere_demo.py, which writes their
# digests into the signed release list: the bytes must be the same at every build, so every date,
# owner, order and compiler option that could end up in them is fixed here.
#
#   paquets-demo.sh OUT_FOLDER
set -euo pipefail

sortie="$1"
mkdir -p "$sortie"
travail="$(mktemp -d)"
trap 'rm -rf "$travail"' EXIT
export LC_ALL=C TZ=UTC SOURCE_DATE_EPOCH=1711929600 # 2024-04-01, the list's release day
umask 022

# --- Zelvo CheckList, as a Debian package ------------------------------------------------------
nom_paquet=zelvo-zcheck
version_check=1.0.0.0
racine="$travail/paquet"
mkdir -p "$racine/DEBIAN" "$racine/opt/zelvo/zcheck"
cat >"$racine/DEBIAN/control" <<CONTROLE
Package: $nom_paquet
Version: $version_check
Architecture: all
Maintainer: Zelvo demo <demo@zelvo.example>
Section: misc
Priority: optional
Description: Zelvo CheckList (demo program of the Zelvo Digital Tools Hub)
 Site checklists; installed under /opt/zelvo/zcheck with its version file.
CONTROLE
cat >"$racine/opt/zelvo/zcheck/zcheck" <<PROGRAMME
#!/bin/sh
echo "Zelvo CheckList $version_check (demo program, installed from a Debian package)"
PROGRAMME
chmod 755 "$racine/opt/zelvo/zcheck/zcheck"
printf '%s\n' "$version_check" >"$racine/opt/zelvo/zcheck/zcheck.version"
# What every Debian package carries: its copyright and its changelog, compressed as dpkg's tools do.
# The program lives under the hub's program-files folder, /opt, on purpose: said so to lintian.
documentation="$racine/usr/share/doc/$nom_paquet"
mkdir -p "$documentation" "$racine/usr/share/lintian/overrides"
cat >"$documentation/copyright" <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Zelvo CheckList
Upstream-Contact: Zelvo demo <demo@zelvo.example>

Files: *
Copyright: 2024 Zelvo
License: proprietary
 A demo program of the Zelvo Digital Tools Hub, made for its demo and tests.
 All rights reserved.
COPYRIGHT
cat >"$travail/changelog" <<CHANGELOG
$nom_paquet ($version_check) unstable; urgency=medium

  * Demo release of Zelvo CheckList for the Zelvo Digital Tools Hub.

 -- Zelvo demo <demo@zelvo.example>  $(date -u -R -d "@$SOURCE_DATE_EPOCH")
CHANGELOG
gzip -9n <"$travail/changelog" >"$documentation/changelog.gz"
printf '%s: dir-or-file-in-opt [opt/zelvo/*]\n' "$nom_paquet" >"$racine/usr/share/lintian/overrides/$nom_paquet"
chmod 644 "$documentation/copyright" "$documentation/changelog.gz" "$racine/usr/share/lintian/overrides/$nom_paquet"
find "$racine" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
# No compressor threads: the compressed bytes would depend on the machine's cores and memory.
dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$racine" "$travail/paquet.deb" >/dev/null
mv -f "$travail/paquet.deb" "$sortie/${nom_paquet}_${version_check}_all.deb"

# --- Zelvo Psychro, as an AppImage ------------------------------------------------------------
version_psychro=2.0.0.0
cat >"$travail/psychro.c" <<SOURCE
#include <stdio.h>
int main(void)
{
    puts("Zelvo Psychro $version_psychro (demo program, started from its AppImage)");
    return 0;
}
SOURCE
# Options that leave nothing of this machine in the program: no paths, no build id, no symbols,
# no compiler banner.
gcc -O2 -g0 -fno-ident -fno-asynchronous-unwind-tables -ffile-prefix-map="$travail"=. \
    -Wl,--build-id=none -s -o "$travail/psychro" "$travail/psychro.c"
objcopy --remove-section=.comment "$travail/psychro"
# The AppImage mark, type 2, in the padding of the ELF identification: "AI" then the type.
printf 'AI\002' | dd of="$travail/psychro" bs=1 seek=8 conv=notrunc status=none
chmod 755 "$travail/psychro"
mv -f "$travail/psychro" "$sortie/ZPSYCHRO.AppImage"
