#!/usr/bin/env bash
# bus-accessibilite.sh COMMAND [ARGUMENTS...]: runs a test's command as a screen reader meets the hub:
# on a private session bus, with an accessibility bus of its own (at-spi-bus-launcher, whose bus starts
# at-spi2-registryd), on a real X11 display (ecran-x11.sh). The command finds in ZELVO_PYTHON_ATSPI a
# Python that reads that bus (pyatspi). Without the packages the test is skipped (77, and a message
# ctest recognises).
set -u

SAUTE=77
ici="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if [ "${ZELVO_BUS_ACCESSIBILITE:-}" != "dedans" ]; then
    lanceur=""
    for candidat in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
        [ -x "$candidat" ] && lanceur="$candidat" && break
    done
    if [ -z "$lanceur" ]; then
        echo "bus-accessibilite: at-spi-bus-launcher not found, test skipped (package at-spi2-core, listed in scripts/lib/commun.sh)" >&2
        exit "$SAUTE"
    fi
    # The system's Python: the one first in PATH may be another that lacks the Debian modules.
    python=""
    for candidat in /usr/bin/python3 python3; do
        if command -v "$candidat" >/dev/null 2>&1 && "$candidat" -c 'import pyatspi' >/dev/null 2>&1; then
            python="$(command -v "$candidat")"
            break
        fi
    done
    if [ -z "$python" ]; then
        echo "bus-accessibilite: pyatspi not found, test skipped (package python3-pyatspi, listed in scripts/lib/commun.sh)" >&2
        exit "$SAUTE"
    fi
    if ! command -v dbus-run-session >/dev/null 2>&1 || ! command -v dbus-send >/dev/null 2>&1; then
        echo "bus-accessibilite: dbus-run-session not found, test skipped (package dbus, listed in scripts/lib/commun.sh)" >&2
        exit "$SAUTE"
    fi
    export ZELVO_BUS_ACCESSIBILITE=dedans ZELVO_LANCEUR_ATSPI="$lanceur" ZELVO_PYTHON_ATSPI="$python"
    exec dbus-run-session --config-file="$ici/bus-session-test.conf" -- "$ici/ecran-x11.sh" "$0" "$@"
fi

# Here on the private session bus, with the display.
temporaire="$(mktemp -d "${TMPDIR:-/tmp}/zelvo-atspi.XXXXXX")"
chmod 700 "$temporaire"
lanceur=""
test=""
termine() {
    [ -n "$test" ] && kill "$test" 2>/dev/null
    if [ -n "$lanceur" ]; then
        kill "$lanceur" 2>/dev/null
        wait "$lanceur" 2>/dev/null
    fi
    rm -rf "$temporaire"
}
trap termine EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The bus's own files in the temporary folder, never in the user's; no desktop settings are read or written.
export XDG_RUNTIME_DIR="$temporaire" GSETTINGS_BACKEND=memory
"$ZELVO_LANCEUR_ATSPI" --launch-immediately >"$temporaire/lanceur.log" 2>&1 &
lanceur=$!
adresse=""
for _ in $(seq 100); do
    adresse="$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null)"
    [ -n "$adresse" ] && break
    sleep 0.1
done
if [ -z "$adresse" ]; then
    echo "the accessibility bus did not start:" >&2
    cat "$temporaire/lanceur.log" >&2
    exit 1
fi
# Qt's bridge is on even without a desktop that asks for it.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1

"$@" &
test=$!
wait "$test"
statut=$?
test=""
exit "$statut"
