#!/bin/bash
# Runs one end-to-end scenario under Wine and Xvfb.
#
# Usage: run_scenario.sh SCENARIO_FILE
#
# A scenario is a readable script, one command a line ('#' starts a
# comment), in the vocabulary of commands.txt, which tells for each command
# the side that runs it: the runner itself and host_checks.sh on the host,
# or the UI-automation program (uia.exe run, see uia/commands.cpp), to which
# a line goes after %WORK% has been replaced by the Windows path of the
# scenario's work folder (drive D: is the work root, so that is
# D:\<scenario>). README.md tells the words, quoting and replacements.
#
# Environment: E2E_BUILD (default build/win64), E2E_PROGRAM (the setup.exe to
# test), E2E_UIA (uia.exe), E2E_SETUPDAT (the publisher tool, default
# build/native/tools/setupdat), E2E_TIMEOUT (seconds for the whole
# scenario, default 50; a scenario that runs longer is killed with its Wine
# processes and its Xvfb).
#
# Exit status: 0 passed, 1 failed, 2 could not run.

. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/host_checks.sh"
shopt -u patsub_replacement 2>/dev/null  # a '&' in a path stays a '&'

scenario_file=${1:?usage: run_scenario.sh SCENARIO_FILE}
[ -f "$scenario_file" ] || e2e_die "no scenario $scenario_file"
scenario=$(basename "$scenario_file"); scenario=${scenario%.*}

E2E_PROGRAM=${E2E_PROGRAM:-$E2E_BUILD/setup.exe}
E2E_UIA=${E2E_UIA:-$E2E_BUILD/tests/e2e/uia.exe}
E2E_RECORDER=${E2E_RECORDER:-$E2E_BUILD/tests/e2e/recorder.exe}
E2E_SETUPDAT=${E2E_SETUPDAT:-$REPO_ROOT/build/native/tools/setupdat}
E2E_TIMEOUT=${E2E_TIMEOUT:-50}
work="$E2E_DIR/work/$scenario"
work_win="D:\\$scenario"
uia_work="D:\\\\$scenario"

# ---- the vocabulary: each command's side, block and what it needs -----------
declare -A cmd_side cmd_block cmd_needs
while read -r name s b n _; do
  cmd_side[$name]=$s; cmd_block[$name]=$b; cmd_needs[$name]=$n
done < <(grep -E '^[a-z]' "$E2E_SRC/commands.txt")

# ---- parse the whole scenario first, so a typo fails before Wine starts ----
cmds=()      # one entry per command: the command line
blocks=()    # the block text of a command that takes one
linenos=()
needs_program=0; needs_recorder=0; needs_marker=0; needs_mksetupdat=0; progman=1
{
  n=0; in_block=0; text=""
  while IFS= read -r line || [ -n "$line" ]; do
    n=$((n + 1))
    line=${line%$'\r'}
    if [ $in_block = 1 ]; then
      trimmed=${line#"${line%%[![:space:]]*}"}
      if [ "$trimmed" = "end" ]; then
        blocks[${#cmds[@]}-1]=$text; in_block=0
      else
        text+="$trimmed"$'\n'
      fi
      continue
    fi
    trimmed=${line#"${line%%[![:space:]]*}"}
    case "$trimmed" in ''|'#'*) continue ;; esac
    word=${trimmed%% *}
    [ -n "${cmd_side[$word]:-}" ] || e2e_die "$scenario_file, line $n: no command $word (commands.txt)"
    if [ "${cmd_block[$word]}" = block ]; then
      case " $trimmed " in *" from="*) ;; *) in_block=1; text="" ;; esac
    fi
    case ${cmd_needs[$word]} in
      setupdat) needs_mksetupdat=1 ;;
      program) needs_program=1 ;;
      recorder) needs_recorder=1 ;;
      marker) needs_marker=1 ;;
    esac
    [ "$word" = noprogman ] && { progman=0; continue; }
    cmds+=("$trimmed"); blocks+=(""); linenos+=("$n")
  done
  [ $in_block = 0 ] || e2e_die "$scenario_file: a block is not closed with 'end'"
} <"$scenario_file"

[ -f "$E2E_UIA" ] || e2e_die "no $E2E_UIA: build the win64 preset first (cmake --build --preset win64)"
[ $needs_recorder = 0 ] || [ -f "$E2E_RECORDER" ] ||
  e2e_die "no $E2E_RECORDER: build the win64 preset first"
[ $needs_marker = 0 ] || { [ -f "$E2E_MARKER" ] && [ -f "$E2E_PROBE" ]; } ||
  e2e_die "no $E2E_MARKER or $E2E_PROBE: build the win64 preset first"
[ $needs_program = 0 ] || [ -f "$E2E_PROGRAM" ] ||
  e2e_die "no $E2E_PROGRAM: build the win64 preset first"
[ $needs_mksetupdat = 0 ] || [ -x "$E2E_SETUPDAT" ] ||
  e2e_die "no $E2E_SETUPDAT: build the native preset first (cmake --build --preset native)"

# ---- the run ----------------------------------------------------------------
t_start=$(e2e_now)
# One scenario at a time per prefix, also across test runs started by
# different people: they share one wineserver. Children never keep the lock.
mkdir -p "$E2E_DIR"
exec 8>"$E2E_DIR/run.lock"
flock -w 40 8 || e2e_die "another end-to-end run has been using $E2E_DIR for 40 s"
E2E_LOCK_HELD=1 "$E2E_SRC/prefix.sh" 8>&- ||
  e2e_die "the Wine prefix could not be prepared"
e2e_wine_env

status=0
wine_up=0
cdrom_links=()
UIA_PID=
watchdog=

# Ends uia, every Wine process and the Xvfb; the wineserver writes the
# registry files as it goes. The next window command starts them again.
stop_wine() {
  if [ -n "$UIA_PID" ]; then
    kill "$UIA_PID" 2>/dev/null
    wait "$UIA_PID" 2>/dev/null
    UIA_PID=
  fi
  e2e_wineserver_stop
  e2e_xvfb_stop
  rm -f "$E2E_DIR/xvfb.pid"
  wine_up=0
}

stop_everything() {
  stop_wine
  local l
  for l in "${cdrom_links[@]}"; do rm -f "$WINEPREFIX/dosdevices/$l"; done
  cdrom_links=()
  [ -n "$watchdog" ] && kill "$watchdog" 2>/dev/null
  watchdog=
}

on_timeout() {
  echo "FAIL $scenario: timed out after $E2E_TIMEOUT s"
  if [ $wine_up = 1 ]; then
    import -display "$DISPLAY" -window root "$work/timeout.png" 2>/dev/null &&
      echo "  screen saved as $work/timeout.png"
  fi
  stop_everything
  exit 1
}
trap on_timeout TERM
trap 'stop_everything; exit 2' INT
# The watchdog keeps no output open (a test driver waits for that) and takes
# its sleep along when it is stopped.
(
  exec >/dev/null 2>&1 </dev/null
  trap 'kill $sleeper; exit 0' TERM
  sleep "$E2E_TIMEOUT" & sleeper=$!
  wait $sleeper && kill -TERM $$
) &
watchdog=$!

# Leftovers of a run that was killed outright: this prefix's wineserver and
# the Xvfb that such a run started (its pid is kept in a file).
e2e_wineserver_stop
if [ -f "$E2E_DIR/xvfb.pid" ]; then
  old=$(cat "$E2E_DIR/xvfb.pid")
  if [ -n "$old" ] && tr '\0' ' ' <"/proc/$old/cmdline" 2>/dev/null | grep -q '^Xvfb '; then
    kill "$old" 2>/dev/null
  fi
  rm -f "$E2E_DIR/xvfb.pid"
fi

rm -rf "$work"
mkdir -p "$work"
# Drive D: is the work root; the folder browser cannot walk drive Z:.
ln -sfn "$E2E_DIR/work" "$WINEPREFIX/dosdevices/d:"

echo "== $scenario"

fail() {
  echo "FAIL $scenario, line ${linenos[$i]}: ${cmds[$i]}"
  [ -n "$1" ] && echo "  $1"
  status=1
}

# Now and then, on a machine whose last Wine has just ended, the first client
# ends before it prints a line (seen once in CI, never on a warm machine).
# That is Wine's start, not the program under test: it gets one more try,
# said in the output.
start_wine() {
  local t=$(e2e_now) try rc pid
  for try in 1 2; do
    e2e_xvfb_start
    echo "$E2E_XVFB_PID" >"$E2E_DIR/xvfb.pid"
    coproc UIA { exec wine "$E2E_UIA" run 2>>"$work/wine.log" 8>&-; }
    pid=$UIA_PID  # bash clears UIA_PID once the coprocess has ended
    wine_up=1
    send_uia "acp" start; rc=$?
    [ $rc = 2 ] && [ $try = 1 ] || break
    wait "$pid" 2>/dev/null
    echo "  (uia ended before its first answer, exit $?; Wine started again)"
    UIA_PID=
    stop_wine
  done
  [ $rc = 2 ] && fail "uia ended before its first answer"
  [ $rc = 0 ] || return 1
  [ "$last_reply" = "  acp 932" ] || { fail "the ANSI code page is not 932 ($last_reply)"; return 1; }
  if [ $progman = 1 ]; then send_uia "progman" quiet || return 1; fi
  t_wine=$(e2e_elapsed "$t")
  echo "  (Xvfb on $DISPLAY, Wine and uia up in $t_wine s)"
}

# Sends one line to uia and prints its reply; 0 when it ended in @ok.
last_reply=
reply_indent=
send_uia() {
  local reply rc
  printf '%s\n' "$1" >&"${UIA[1]}" || { fail "uia is not running"; return 1; }
  while :; do
    IFS= read -r -t "$E2E_TIMEOUT" -u "${UIA[0]}" reply; rc=$?
    if [ $rc != 0 ]; then
      # At the start, an end of output (not a timeout) is the caller's to judge.
      [ "$2" = start ] && [ $rc -le 128 ] && return 2
      fail "uia gave no answer"; return 1
    fi
    reply=${reply%$'\r'}
    case "$reply" in
      @ok) return 0 ;;
      @fail*) fail "${reply#@fail }"; return 1 ;;
      *) last_reply=$reply; [ -n "$2" ] || printf '%s%s\n' "$reply_indent" "$reply" ;;
    esac
  done
}

host_path() {
  case "$1" in /*) echo "$1" ;; *) echo "$work/$1" ;; esac
}

# The words of a setupdat command into the caller's `opts` (each --media
# folder as a host path) and `src` (from=FILE, relative to the repository).
setupdat_words() {
  local w folder=0
  for w in "$@"; do
    if [ $folder = 1 ]; then opts+=("$(host_path "$w")"); folder=0; continue; fi
    case "$w" in
      from=*) src="$REPO_ROOT/${w#from=}" ;;
      --media) opts+=("$w"); folder=1 ;;
      *) opts+=("$w") ;;
    esac
  done
}

run_host() {
  split_words "$1"
  local cmd=${words[0]}
  case "$cmd" in
    setupdat)
      local dest=$(host_path "${words[1]}")
      case "$dest" in *.dat) ;; *) dest="$dest/setup.dat" ;; esac
      mkdir -p "$(dirname "$dest")"
      local src="$work/.setupdat-$i.txt" opts=()
      win_text "$2" >"$src"
      setupdat_words "${words[@]:2}"
      [ -f "$src" ] || { fail "no $src"; return 1; }
      "$E2E_SETUPDAT" build "${opts[@]}" "$src" -o "$dest" >"$work/.setupdat.log" 2>&1 ||
        { cat "$work/.setupdat.log"; fail "setupdat build failed"; return 1; } ;;
    file)
      local dest=$(host_path "${words[1]}")
      mkdir -p "$(dirname "$dest")"
      win_text "$2" >"$dest" ;;
    rawfile)
      local dest=$(host_path "${words[1]}") opts=() w
      mkdir -p "$(dirname "$dest")"
      for w in "${words[@]:2}"; do
        case "$w" in
          append=*) opts+=("append=$(check_path "${w#append=}")") ;;
          *) opts+=("$w") ;;
        esac
      done
      win_text "$2" | perl "$E2E_SRC/rawfile.pl" "$dest" "${opts[@]}" ||
        { fail "rawfile failed"; return 1; } ;;
    mkdir) mkdir -p "$(host_path "${words[1]}")" ;;
    copy)
      local from="$REPO_ROOT/${words[1]}" dir=$(host_path "${words[2]}")
      mkdir -p "$dir"
      if [ -d "$from" ]; then cp -R "$from/." "$dir/"; else cp "$from" "$dir/"; fi ||
        { fail "cannot copy $from"; return 1; } ;;
    program)
      local dir=$(host_path "${words[1]}")
      mkdir -p "$dir"
      cp "$E2E_PROGRAM" "$dir/${words[2]:-setup.exe}" ;;
    recorder)
      local dir=$(host_path "${words[1]}")
      mkdir -p "$dir"
      cp "$E2E_RECORDER" "$dir/${words[2]}" ;;
    plant)
      local dir=$(host_path "${words[1]}") name
      mkdir -p "$dir"
      for name in "${words[@]:2}"; do
        if [ "$name" = probe.exe ]; then cp "$E2E_PROBE" "$dir/$name"; else cp "$E2E_MARKER" "$dir/$name"; fi
      done ;;
    uiacopy)
      local dir=$(host_path "${words[1]}")
      mkdir -p "$dir"
      cp "$E2E_UIA" "$dir/${words[2]}" ;;
    image)
      local opts=() src=
      setupdat_words "${words[@]:2}"
      "$E2E_SETUPDAT" image "$src" "${opts[@]}" -o "$(host_path "${words[1]}")" \
          >"$work/.image.log" 2>&1 || { cat "$work/.image.log"; fail "setupdat image failed"; return 1; }
      sed 's/^/  /' "$work/.image.log" ;;
    cdrom|swap-cdrom|cdrom-image)
      [ $wine_up = 0 ] || [ "$cmd" = swap-cdrom ] ||
        { fail "$cmd must come before the first window command"; return 1; }
      local letter=${words[1]%:}; letter=${letter,,}
      local dir=$(host_path "${words[2]}") label=${words[3]}
      grep -qi "^\"$letter:\"=\"cdrom\"" "$WINEPREFIX/system.reg" ||
        { fail "$letter: is not a CD-ROM letter of the prefix (E2E_CDROM_LETTERS)"; return 1; }
      if [ "$cmd" = cdrom-image ]; then
        local image=$dir
        dir="$work/.cdrom-$letter"
        label=$(xorriso -indev "$image" -pvd_info 2>/dev/null | sed -n 's/^Volume Id *: //p')
        rm -rf "$dir"
        LC_ALL=C.UTF-8 xorriso -osirrox on -indev "$image" -extract / "$dir" >/dev/null 2>&1 &&
          [ -n "$label" ] || { fail "xorriso cannot read $image"; return 1; }
        chmod -R u+w "$dir"  # the disc's files come read-only
        echo "  $image: label $label, unpacked by xorriso"
      fi
      mkdir -p "$dir"
      printf '%s\n' "$label" >"$dir/.windows-label"
      ln -sfn "$dir" "$WINEPREFIX/dosdevices/$letter:"
      cdrom_links+=("$letter:")
      # The running mount manager keeps the label it read at its start.
      if [ $wine_up = 1 ]; then send_uia "remount $letter: $dir" || return 1; fi ;;
    screenshot)
      [ $wine_up = 1 ] || { fail "nothing to see before Wine runs"; return 1; }
      import -display "$DISPLAY" -window root "$work/${words[1]}.png" ||
        { fail "import failed"; return 1; }
      echo "  screen saved as $work/${words[1]}.png" ;;
    exists) [ -e "$(check_path "${words[1]}")" ] || { fail "missing"; return 1; } ;;
    absent) [ ! -e "$(check_path "${words[1]}")" ] || { fail "present"; return 1; } ;;
    *) run_check "$2"; return ;;
  esac
  return 0
}

t_steps=$(e2e_now)
# After a failure the steps are passed over up to "always": what follows it
# (restoring what the scenario changed in the shared prefix) runs anyway.
skipping=0
for i in "${!cmds[@]}"; do
  line=${cmds[$i]}
  if [ "$line" = always ]; then skipping=0; continue; fi
  [ $skipping = 0 ] || continue
  echo "> $line"
  if [ "${cmd_side[${line%% *}]}" = host ]; then
    run_host "$line" "${blocks[$i]}" || skipping=1
    continue
  fi
  if [ $wine_up = 0 ]; then
    start_wine || { skipping=1; continue; }
  fi
  # uia reads "\r", "\n" and "\t" as escapes: the work folder's backslash
  # goes doubled, so a scenario named t... keeps its path.
  line=${line//%WORK%/"$uia_work"}
  send_uia "$(win_text "$line")" || skipping=1
done

if [ $status != 0 ] && [ $wine_up = 1 ] && [ -n "$UIA_PID" ]; then
  echo "-- windows at the failure:"
  reply_indent="  "
  send_uia "windows"
  reply_indent=
  import -display "$DISPLAY" -window root "$work/failure.png" 2>/dev/null &&
    echo "  screen saved as $work/failure.png"
fi
if [ $status != 0 ] && [ -s "$work/wine.log" ]; then
  echo "-- Wine's messages:"; tail -n 20 "$work/wine.log" | sed 's/^/  /'
fi

t_end_steps=$(awk -v a="$(e2e_elapsed "$t_steps")" -v w="${t_wine:-0}" 'BEGIN { printf "%.2f", a - w }')
t_stop=$(e2e_now)
if [ -n "$UIA_PID" ]; then
  printf 'quit\n' >&"${UIA[1]}" 2>/dev/null
  wait "$UIA_PID" 2>/dev/null
  UIA_PID=
fi
stop_everything
t_shutdown=$(e2e_elapsed "$t_stop")
total=$(e2e_elapsed "$t_start")
word=PASS; [ $status = 0 ] || word=FAIL
echo "$word $scenario in $total s (Wine up ${t_wine:-0} s, steps $t_end_steps s, shutdown $t_shutdown s)"
exit $status
