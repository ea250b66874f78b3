# The demo servers of scripts/run, each on a free port of 127.0.0.1 and stopped with the hub:
# the distribution server (feeds, pictures, installers) and the cloud account service.
# shellcheck shell=bash

PIDS_SERVEURS_DEMO=()

# attend_fichier FILE PID: waits until the server PID has written FILE; false if it died first
# or nothing came within ten seconds.
attend_fichier() {
    local fichier="$1" pid="$2" essai
    for essai in $(seq 1 100); do
        [ -s "$fichier" ] && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# demarre_serveurs_demo BUILD_DIR [SERVED_DIR]: starts both servers and exports the addresses for
# the hub; the distribution server serves a copy of the demo data made in SERVED_DIR (default
# BUILD_DIR/distribution-demo). A server whose address the caller already set
# (ZELVO_DISTRIBUTION_URL, ZELVO_CLOUD_URL) is not started: the hub then talks to that one.
demarre_serveurs_demo() {
    local construction="$1"
    # The account service first: the distribution server sends the links of its mails on to it.
    if [ -z "${ZELVO_CLOUD_URL:-}" ]; then
        local cloud="$construction/cloud-demo"
        mkdir -p "$cloud"
        rm -f "$cloud/port"
        "$construction/bin/zelvo-cloud-demo" --base "$cloud/comptes.db" --seed "$RACINE/tools/cloud-demo/seed.json" \
            --port 0 --fichier-port "$cloud/port" --boite-envoi "$cloud/boite-envoi.txt" >"$cloud/journal.txt" 2>&1 &
        PIDS_SERVEURS_DEMO+=($!)
        if ! attend_fichier "$cloud/port" "$!"; then
            echo "The demo cloud service did not start (see $cloud/journal.txt)" >&2
            return 1
        fi
        export ZELVO_CLOUD_URL="http://127.0.0.1:$(cat "$cloud/port")"
        echo "Demo cloud service: $ZELVO_CLOUD_URL (account demo@zelvo.example, reset mails in $cloud/boite-envoi.txt)"
    fi
    if [ -z "${ZELVO_DISTRIBUTION_URL:-}" ]; then
        local distribution="${2:-$construction/distribution-demo}"
        mkdir -p "$distribution"
        rm -f "$distribution/adresse"
        # The demo data, and beside it the demo video made by the build (when ffmpeg was there)
        # and the demo's Debian package and AppImage, which the build makes too.
        rm -rf "$distribution/donnees"
        cp -r "$RACINE/tools/distribution/demo" "$distribution/donnees"
        local fait
        for fait in distribution-video distribution-paquets; do
            if [ -d "$construction/$fait" ]; then
                cp -r "$construction/$fait/." "$distribution/donnees/"
            fi
        done
        # The links of the account service's mails (the password reset) lead to its pages.
        "$construction/bin/zelvo-demo-distribution" --dossier "$distribution/donnees" \
            --service-compte "$ZELVO_CLOUD_URL" >"$distribution/adresse" 2>"$distribution/journal.txt" &
        PIDS_SERVEURS_DEMO+=($!)
        if ! attend_fichier "$distribution/adresse" "$!"; then
            echo "The demo distribution server did not start (see $distribution/journal.txt)" >&2
            return 1
        fi
        export ZELVO_DISTRIBUTION_URL="$(head -n 1 "$distribution/adresse")"
        echo "Demo distribution server: $ZELVO_DISTRIBUTION_URL (requests logged in $distribution/journal.txt)"
        # The tutorials play the demo server's own video: no Internet needed.
        export ZELVO_VIDEO_EMBED_URL="${ZELVO_VIDEO_EMBED_URL:-$ZELVO_DISTRIBUTION_URL/video/embed.html}"
    fi
}

arrete_serveurs_demo() {
    local pid
    for pid in "${PIDS_SERVEURS_DEMO[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    PIDS_SERVEURS_DEMO=()
}
