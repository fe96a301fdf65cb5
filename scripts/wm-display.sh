# Sourced by scripts/test and scripts/busy-test: an Xvfb display with openbox for the tests labelled "wm".
# Activation and rolling up and down need a real window manager. Each run gets a display of its own, so
# that no other program's windows take the focus.
#
#   start_wm_display   starts the display once and sets wm_display to its name (":N")
#   stop_wm_display    stops it again; call it from the sourcing script's EXIT trap

wm_pids=()
wm_display=""

stop_wm_display() {
    local pid
    for pid in "${wm_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${wm_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    wm_pids=()
    wm_display=""
}

start_wm_display() {
    [ -n "$wm_display" ] && return 0
    local number_file
    number_file="$(mktemp)"
    # Xvfb writes its display number to the file once it takes connections.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    wm_pids+=($!)
    for _ in $(seq 1 100); do
        [ -s "$number_file" ] && break
        sleep 0.1
    done
    wm_display=":$(head -n 1 "$number_file")"
    rm -f "$number_file"
    [ "$wm_display" != ":" ] || { wm_display=""; echo "Xvfb did not start" >&2; return 1; }
    DISPLAY="$wm_display" openbox --sm-disable >/dev/null 2>&1 &
    wm_pids+=($!)
    # openbox is up once the root window carries its desktops.
    for _ in $(seq 1 100); do
        DISPLAY="$wm_display" xdotool get_num_desktops >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "openbox did not start on $wm_display" >&2
    return 1
}
