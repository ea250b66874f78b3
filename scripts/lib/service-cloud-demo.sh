# The demo cloud account service for scripts/run: started on a free port of 127.0.0.1 with a
# demo database made from tools/cloud-demo/seed.json, stopped by arrete_service_cloud_demo.
# shellcheck shell=bash

PID_SERVICE_CLOUD_DEMO=""

# demarre_service_cloud_demo BUILD_DIR: starts the service and exports ZELVO_CLOUD_URL for the
# hub. Does nothing when ZELVO_CLOUD_URL is already set (the hub then talks to that service).
demarre_service_cloud_demo() {
    local construction="$1"
    if [ -n "${ZELVO_CLOUD_URL:-}" ]; then
        return 0
    fi
    local dossier="$construction/cloud-demo"
    mkdir -p "$dossier"
    rm -f "$dossier/port"
    "$construction/bin/zelvo-cloud-demo" \
        --base "$dossier/comptes.db" \
        --seed "$RACINE/tools/cloud-demo/seed.json" \
        --port 0 \
        --fichier-port "$dossier/port" \
        --boite-envoi "$dossier/boite-envoi.txt" >"$dossier/journal.txt" 2>&1 &
    PID_SERVICE_CLOUD_DEMO=$!
    local essai
    for essai in $(seq 1 100); do
        if [ -s "$dossier/port" ]; then
            export ZELVO_CLOUD_URL="http://127.0.0.1:$(cat "$dossier/port")"
            echo "Demo cloud service: $ZELVO_CLOUD_URL (account demo@zelvo.example, reset mails in $dossier/boite-envoi.txt)"
            return 0
        fi
        if ! kill -0 "$PID_SERVICE_CLOUD_DEMO" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    echo "The demo cloud service did not start (see $dossier/journal.txt)" >&2
    arrete_service_cloud_demo
    return 1
}

arrete_service_cloud_demo() {
    if [ -n "$PID_SERVICE_CLOUD_DEMO" ]; then
        kill "$PID_SERVICE_CLOUD_DEMO" 2>/dev/null || true
        wait "$PID_SERVICE_CLOUD_DEMO" 2>/dev/null || true
        PID_SERVICE_CLOUD_DEMO=""
    fi
}
