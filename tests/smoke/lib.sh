# Shared steps of the screenshot smoke tests; sourced by each tests/smoke/*.sh inside xvfb-run.
# Every script gets its own settings and runtime folders under its work folder, so smoke tests
# never see each other's state or a reader the developer has running.

# smoke_isolate WORK_DIR: fresh settings and runtime folders for one test. The book's start
# clip stays off, so the first window is the main window; a script that wants the clip
# unsets DISCBOOK_NO_START_CLIP afterwards.
smoke_isolate() {
  export XDG_CONFIG_HOME="$1/config" XDG_RUNTIME_DIR="$1/runtime" DISCBOOK_NO_START_CLIP=1
  rm -rf "$XDG_CONFIG_HOME" && mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}

# smoke_start_reader LOG ARGS...: starts the reader in the background; sets SMOKE_PID and
# SMOKE_WINDOW (the first visible window of the process) and the window's X, Y, WIDTH, HEIGHT.
# Fails with the reader's log when no window appears within 10 s.
smoke_start_reader() {
  local log=$1; shift
  "$@" >"$log" 2>&1 &
  SMOKE_PID=$!
  trap 'kill $SMOKE_PID 2>/dev/null || true' EXIT
  SMOKE_WINDOW=""
  for _ in $(seq 50); do
    SMOKE_WINDOW=$(xdotool search --onlyvisible --pid "$SMOKE_PID" 2>/dev/null | head -n 1 || true)
    [ -n "$SMOKE_WINDOW" ] && break
    sleep 0.2
  done
  [ -n "$SMOKE_WINDOW" ] || { echo "smoke: no window appeared"; cat "$log"; return 1; }
  sleep 1.5   # the opening effect
  smoke_window_geometry
}

# smoke_window_geometry: refreshes X, Y, WIDTH, HEIGHT of SMOKE_WINDOW.
smoke_window_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$SMOKE_WINDOW")"
}

# smoke_click DX DY: a left click at a point of the window.
smoke_click() {
  xdotool mousemove $((X + $1)) $((Y + $2)) click 1
}

# smoke_shot FILE: the whole virtual screen.
smoke_shot() {
  import -window root "$1"
}
