# Shared by the scripts: the Debian packages the hub needs, and the build.
# shellcheck shell=bash

RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# The demo servers and the tests' servers listen on this machine: a proxy set for the Internet
# (http_proxy, https_proxy) must not catch them.
export no_proxy="${no_proxy:+$no_proxy,}127.0.0.1,localhost"
export NO_PROXY="$no_proxy"

PAQUETS=(
    g++ gcc cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-webengine-dev qt6-httpserver-dev qt6-websockets-dev
    libqt6sql6-sqlite libgl-dev libsimdjson-dev libssl-dev
    xvfb xauth openbox dbus fonts-roboto ca-certificates openssl curl clang-format
    iso-codes ffmpeg tinyproxy squid nginx qtkeychain-qt6-dev libxcb1-dev
    dpkg-dev desktop-file-utils appstream librsvg2-bin
    weston qt6-wayland at-spi2-core python3-pyatspi
    packagekit packagekit-tools polkitd lintian
)

# Installs what is missing, and only that.
installe_paquets() {
    local manquants=()
    local paquet
    for paquet in "${PAQUETS[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$paquet" 2>/dev/null | grep -q 'install ok installed'; then
            manquants+=("$paquet")
        fi
    done
    if [ "${#manquants[@]}" -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${manquants[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${manquants[@]}" >/dev/null
}

# construit DOSSIER [options cmake...]: configures once, then builds.
construit() {
    local dossier="$1"
    shift
    local lanceur=()
    # A compiler cache, when installed, lets several work trees share their unchanged objects.
    if command -v ccache >/dev/null 2>&1; then
        export CCACHE_BASEDIR="$RACINE" CCACHE_NOHASHDIR=1
        lanceur=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$RACINE" -B "$dossier" -G Ninja "${lanceur[@]}" "$@" >/dev/null
    cmake --build "$dossier" -- -j"$(nproc)"
}

# The C++ files that follow the project's style: every tracked one but the generated ones.
fichiers_formates() {
    git -C "$RACINE" ls-files -- '*.cpp' '*.h' ':!:source/account/TablePays.cpp'
}

# Fails, naming the files, when a C++ file differs from what clang-format makes of it.
verifie_format() {
    local fichiers
    mapfile -t fichiers < <(fichiers_formates)
    if ! (cd "$RACINE" && clang-format --dry-run --Werror "${fichiers[@]}" 2>/tmp/zelvo-format.$$); then
        grep -o '^[^:]*\.\(cpp\|h\)' /tmp/zelvo-format.$$ | sort -u | sed 's/^/  not formatted: /' >&2
        rm -f /tmp/zelvo-format.$$
        echo "Formatting differs from .clang-format: run scripts/format." >&2
        return 1
    fi
    rm -f /tmp/zelvo-format.$$
}
