#!/usr/bin/env bash
# ecran-x11.sh COMMAND [ARGUMENTS...]: runs a test's command on a real X11 display of its own, an Xvfb
# with the openbox window manager, and ends both with it; the command's exit status is this one's.
# The offscreen platform forgives what a real display shows (windows placed off screen, focus never
# given, painting outside a paint event): the window tests run here as well.
# Each run has its own server: Xvfb picks a free display number itself (-displayfd), so tests run in
# parallel never share or race for one. Without Xvfb or openbox the test is skipped (77, and a message
# ctest recognises).
set -u

SAUTE=77
for programme in Xvfb openbox; do
    if ! command -v "$programme" >/dev/null 2>&1; then
        echo "ecran-x11: $programme not found, test skipped (scripts/lib/commun.sh lists the packages)" >&2
        exit "$SAUTE"
    fi
done

temporaire="$(mktemp -d "${TMPDIR:-/tmp}/zelvo-x11.XXXXXX")"
xvfb=""
wm=""
test=""
termine() {
    [ -n "$test" ] && kill "$test" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    [ -n "$wm" ] && wait "$wm" 2>/dev/null
    [ -n "$xvfb" ] && wait "$xvfb" 2>/dev/null
    rm -rf "$temporaire"
}
trap termine EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# Xvfb writes the display number it took to the pipe once it accepts clients.
mkfifo "$temporaire/affichage"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$temporaire/affichage" \
    >"$temporaire/xvfb.log" 2>&1 &
xvfb=$!
numero=""
read -r -t 30 numero <"$temporaire/affichage"
if [ -z "$numero" ]; then
    echo "Xvfb did not start:" >&2
    cat "$temporaire/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$numero"

# The window manager's own files stay in the temporary folder, never in the user's home; it signals
# that it manages the screen by creating a file.
XDG_CONFIG_HOME="$temporaire" XDG_CACHE_HOME="$temporaire" XDG_DATA_HOME="$temporaire" \
    openbox --sm-disable --startup "touch '$temporaire/wm-pret'" >"$temporaire/wm.log" 2>&1 &
wm=$!
for _ in $(seq 300); do
    [ -e "$temporaire/wm-pret" ] && break
    if ! kill -0 "$wm" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
if [ ! -e "$temporaire/wm-pret" ]; then
    echo "openbox did not start:" >&2
    cat "$temporaire/wm.log" >&2
    exit 1
fi

# In the background, so that a stop asked of this script ends the test too.
"$@" &
test=$!
wait "$test"
statut=$?
test=""
exit "$statut"
