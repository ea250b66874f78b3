# The demo distribution server for scripts/run: serves tools/distribution/demo on a free port of
# 127.0.0.1, stopped by arrete_serveur_distribution_demo.
# shellcheck shell=bash

PID_SERVEUR_DISTRIBUTION_DEMO=""

# demarre_serveur_distribution_demo BUILD_DIR: starts the server and exports
# ZELVO_DISTRIBUTION_URL for the hub. Does nothing when ZELVO_DISTRIBUTION_URL is already set.
demarre_serveur_distribution_demo() {
    local construction="$1"
    if [ -n "${ZELVO_DISTRIBUTION_URL:-}" ]; then
        return 0
    fi
    local dossier="$construction/distribution-demo"
    mkdir -p "$dossier"
    rm -f "$dossier/adresse"
    "$construction/bin/zelvo-demo-distribution" --dossier "$RACINE/tools/distribution/demo" \
        >"$dossier/adresse" 2>"$dossier/journal.txt" &
    PID_SERVEUR_DISTRIBUTION_DEMO=$!
    local essai
    for essai in $(seq 1 100); do
        if [ -s "$dossier/adresse" ]; then
            export ZELVO_DISTRIBUTION_URL="$(head -n 1 "$dossier/adresse")"
            echo "Demo distribution server: $ZELVO_DISTRIBUTION_URL (requests logged in $dossier/journal.txt)"
            return 0
        fi
        if ! kill -0 "$PID_SERVEUR_DISTRIBUTION_DEMO" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    echo "The demo distribution server did not start (see $dossier/journal.txt)" >&2
    arrete_serveur_distribution_demo
    return 1
}

arrete_serveur_distribution_demo() {
    if [ -n "$PID_SERVEUR_DISTRIBUTION_DEMO" ]; then
        kill "$PID_SERVEUR_DISTRIBUTION_DEMO" 2>/dev/null || true
        wait "$PID_SERVEUR_DISTRIBUTION_DEMO" 2>/dev/null || true
        PID_SERVEUR_DISTRIBUTION_DEMO=""
    fi
}
