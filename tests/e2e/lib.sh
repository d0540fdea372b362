# Shared pieces of the end-to-end harness: paths, the Wine environment,
# one Xvfb per run, and cleanup. Sourced by prefix.sh and run_scenario.sh.

E2E_SRC=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO_ROOT=$(cd "$E2E_SRC/../.." && pwd)
E2E_BUILD=${E2E_BUILD:-$REPO_ROOT/build/win64}
E2E_DIR=${E2E_DIR:-$E2E_BUILD/e2e}

e2e_die() { echo "e2e: $*" >&2; exit 2; }
e2e_log() { echo "e2e: $*" >&2; }

# Seconds since the epoch with milliseconds, for the timing lines.
e2e_now() { date +%s.%N | cut -c1-14; }
e2e_elapsed() { awk -v a="$1" -v b="$(e2e_now)" 'BEGIN { printf "%.2f", b - a }'; }

# Everything Wine needs, without touching the user's own ~/.wine or HOME:
# winemenubuilder is off so shortcuts made under test never reach the host's
# menus, and HOME is private so the prefix's shell folders are not linked
# into the real home. Wine's errors stay on: a failed run prints them.
e2e_wine_env() {
  export WINEPREFIX="$E2E_DIR/prefix"
  export WINEARCH=win64
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export WINEDEBUG=${E2E_WINEDEBUG:-fixme-all}
  export LOCPATH="$E2E_DIR/locale"
  # The shell itself cannot load this locale (LOCPATH is read at its own
  # start); only the Wine processes need it, so its complaint is dropped.
  { export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8; } 2>/dev/null
  export HOME="$E2E_DIR/home"
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_DESKTOP_DIR XDG_DOCUMENTS_DIR \
        WINELOADER WINESERVER
  mkdir -p "$HOME"
}

# Stops this prefix's wineserver and every Wine process of the prefix, and
# waits until it is gone. Other prefixes are not touched.
e2e_wineserver_stop() {
  [ -d "${WINEPREFIX:-/nonexistent}" ] || return 0
  wineserver -k 2>/dev/null || true
  timeout 15 wineserver -w 2>/dev/null || true
}

# Starts one Xvfb on a free display (Xvfb picks it) and sets DISPLAY and
# E2E_XVFB_PID. The screen matches the prefix's virtual desktop.
e2e_xvfb_start() {
  local fifo_dir num=""
  fifo_dir=$(mktemp -d)
  mkfifo "$fifo_dir/fd"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
      3>"$fifo_dir/fd" >/dev/null 2>&1 8>&- 9>&- &
  E2E_XVFB_PID=$!
  read -r -t 10 num <"$fifo_dir/fd" || true
  rm -rf "$fifo_dir"
  if [ -z "$num" ]; then
    kill "$E2E_XVFB_PID" 2>/dev/null
    e2e_die "Xvfb did not start"
  fi
  export DISPLAY=":$num"
}

e2e_xvfb_stop() {
  if [ -n "${E2E_XVFB_PID:-}" ]; then
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
    E2E_XVFB_PID=
  fi
}

# A host path as the Windows program sees it through drive Z:.
e2e_winpath() {
  local p
  p=$(realpath -m "$1")
  printf 'Z:%s' "${p//\//\\}"
}
