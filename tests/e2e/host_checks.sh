# Host commands of the scenarios that prepare an install's surroundings and
# look at what it left, from outside the program: files byte for byte,
# uninstall logs, registry values read back with `wine reg` (commands.txt
# tells each). Sourced by run_scenario.sh; each returns 0 (done) or 1
# (failed, after `fail`).
#
# Paths and texts may hold %C% (the host folder of drive C:, paths only),
# %USER% (the prefix's user name) and %WORK% (the work folder, texts only).
# Words are separated by blanks; "..." keeps blanks in a word.

# The profile name Wine made in the prefix (the Unix user's).
e2e_wine_user() {
  local d
  for d in "$WINEPREFIX"/drive_c/users/*/; do
    d=${d%/}; d=${d##*/}
    [ "$d" = Public ] || { echo "$d"; return; }
  done
}

# Splits a command line into the array `words`: blanks separate, "..."
# groups, no escapes (Windows paths keep their backslashes).
split_words() {
  words=()
  local s=$1 w="" inq=0 started=0 c k
  for ((k = 0; k < ${#s}; k++)); do
    c=${s:k:1}
    if [ "$c" = '"' ]; then
      inq=$((1 - inq)); started=1
    elif [ $inq = 0 ] && [[ $c == [[:space:]] ]]; then
      [ $started = 1 ] && words+=("$w")
      w=""; started=0
    else
      w+=$c; started=1
    fi
  done
  [ $started = 1 ] && words+=("$w")
}

# %USER% and %WORK% in a text.
win_text() {
  local t=${1//%USER%/$(e2e_wine_user)}
  printf '%s' "${t//%WORK%/$work_win}"
}

check_path() {
  local p=${1//%C%/$WINEPREFIX/drive_c} found
  p=${p//%USER%/$(e2e_wine_user)}
  p=$(host_path "$p")
  # A '*' stands for a name the program makes at random: the first match.
  if [[ $p == *'*'* ]] && found=$(compgen -G "$p" | head -n 1) && [ -n "$found" ]; then
    p=$found
  fi
  printf '%s\n' "$p"
}

# The records of a block as uinst.dat bytes into FILE: each record ends in a
# NUL, one more NUL closes the log.
write_log() {
  local file=$1 block=$2 repeat=${3:-0} line n
  : >"$file.txt"
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    line=$(win_text "$line")
    if [ "$repeat" -gt 0 ] && [[ $line == *'{n}'* ]]; then
      for ((n = 1; n <= repeat; n++)); do printf '%s\n' "${line//\{n\}/$n}"; done
    else
      printf '%s\n' "$line"
    fi
  done <<<"$block" >>"$file.txt"
  { iconv -f UTF-8 -t CP932 "$file.txt" | tr '\n' '\0'; printf '\0'; } >"$file"
  rm -f "$file.txt"
}

# A log as readable lines (for a failure report).
show_log() { tr '\0' '\n' <"$1" | iconv -f CP932 -t UTF-8 | sed 's/^/    /'; }

# Wine must run for `wine reg`: it shares the scenario's wineserver.
need_wine() { [ $wine_up = 1 ] || start_wine; }

reg_value() {  # KEY NAME -> the REG_SZ text, or nothing
  wine reg query "$1" /v "$2" 2>/dev/null | iconv -f CP932 -t UTF-8 | tr -d '\r' |
    sed -n "s/^ *$(printf '%s' "$2" | sed 's/[][\.*^$/]/\\&/g') *REG_SZ *//p"
}

# Whether TEXT is PATTERN, in which only * is special (paths and keys are
# full of backslashes, brackets and question marks).
matches_stars() {
  local rest=$2 glob=""
  while [[ $rest == *'*'* ]]; do
    glob+="$(printf '%q' "${rest%%\**}")*"
    rest=${rest#*\*}
  done
  glob+=$(printf '%q' "$rest")
  eval "[[ \$1 == $glob ]]"
}

# The prefix now against the state kept in FILE; every difference must
# match a "+ LINE | REASON" or "- LINE | REASON" of BLOCK, and every line
# of BLOCK must match a difference.
compare_state() {
  local kept=$1 block=$2 now="$work/.state-now" diff line pattern reason
  local -a patterns=() reasons=() used=()
  perl "$E2E_SRC/prefix_state.pl" "$WINEPREFIX" >"$now" ||
    { fail "cannot read the prefix"; return 1; }
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    line=$(win_text "$line")
    # "? " before a line: it may differ or not (Wine's own stamps).
    if [[ $line == '? '* ]]; then line=${line#'? '}; used+=(1); else used+=(0); fi
    patterns+=("${line%% | *}"); reasons+=("${line#* | }")
  done <<<"$block"
  local bad=0 k found
  while IFS= read -r diff; do
    found=
    for k in "${!patterns[@]}"; do
      if matches_stars "$diff" "${patterns[$k]}"; then found=$k; used[$k]=1; break; fi
    done
    if [ -n "$found" ]; then
      echo "  left $diff  (${reasons[$found]})"
    else
      echo "  unexpected $diff"; bad=1
    fi
  done < <(diff "$kept" "$now" | sed -n 's/^< /- /p; s/^> /+ /p')
  for k in "${!patterns[@]}"; do
    [ "${used[$k]}" = 1 ] || { echo "  not found ${patterns[$k]}"; bad=1; }
  done
  [ $bad = 0 ] || { fail "the prefix differs from its state before"; return 1; }
}

run_check() {  # BLOCK; the command's words are in `words`
  local cmd=${words[0]} block=$1 path tmp f
  case "$cmd" in
    remove)
      # Every match of a '*' (the random folders of earlier runs).
      path=$(check_path "${words[1]}")
      if [[ $path == *'*'* ]]; then
        compgen -G "$path" | while IFS= read -r p; do rm -rf -- "$p"; done
      else
        rm -rf -- "$path"
      fi ;;
    symlink) ln -s -- "$(check_path "${words[2]}")" "$(check_path "${words[1]}")" ;;
    bigfile)
      path=$(check_path "${words[1]}")
      mkdir -p "$(dirname "$path")"
      truncate -s "${words[2]}M" "$path" ;;
    expect-same)
      path=$(check_path "${words[1]}")
      [ -f "$path" ] || { fail "missing $path"; return 1; }
      tmp="$work/.expected"
      : >"$tmp"
      for f in "${words[@]:2}"; do
        case "$f" in %PROGRAM%) f=$E2E_PROGRAM ;; *) f=$(check_path "$f") ;; esac
        cat "$f" >>"$tmp"
      done
      cmp -s "$tmp" "$path" || { fail "$path differs from ${words[*]:2}"; return 1; } ;;
    expect-contains)
      path=$(check_path "${words[1]}")
      tmp=$(win_text "${words[2]}" | iconv -f UTF-8 -t CP932)
      grep -qF -- "$tmp" "$path" 2>/dev/null ||
        { fail "$path lacks the text"; sed 's/^/    /' "$path" 2>/dev/null; return 1; } ;;
    uinstdat)
      path=$(check_path "${words[1]}")
      mkdir -p "$(dirname "$path")"
      local repeat=0
      [[ ${words[2]:-} == repeat=* ]] && repeat=${words[2]#repeat=}
      write_log "$path" "$block" "$repeat" ;;
    expect-log)
      path=$(check_path "${words[1]}")
      [ -f "$path" ] || { fail "missing $path"; return 1; }
      write_log "$work/.expected.dat" "$block"
      if ! cmp -s "$work/.expected.dat" "$path"; then
        fail "$path is not the expected log"
        echo "  expected:"; show_log "$work/.expected.dat"
        echo "  actual:"; show_log "$path"
        return 1
      fi ;;
    expect-reg)
      need_wine || return 1
      local want got
      want=$(win_text "${words[3]}")
      got=$(reg_value "$(win_text "${words[1]}")" "${words[2]}")
      echo "  ${words[1]} ${words[2]} = $got"
      [ "$got" = "$want" ] || { fail "expected $want"; return 1; } ;;
    expect-no-reg)
      need_wine || return 1
      ! wine reg query "${words[1]}" >/dev/null 2>&1 ||
        { fail "the key ${words[1]} exists"; return 1; } ;;
    expect-programs-list)
      need_wine || return 1
      local listed
      listed=$(wine uninstaller --list 2>/dev/null | iconv -f CP932 -t UTF-8 | tr -d '\r')
      sed 's/^/  list /' <<<"$listed"
      grep -qxF -- "${words[1]}|||$(win_text "${words[2]}")" <<<"$listed" ||
        { fail "the list lacks ${words[1]}|||${words[2]}"; return 1; } ;;
    reg-delete)
      need_wine || return 1
      wine reg delete "${words[1]}" /f >/dev/null 2>&1 || true ;;
    reg-set)
      need_wine || return 1
      local value=(/v "${words[2]}")
      [ -n "${words[2]}" ] || value=(/ve)
      wine reg add "${words[1]}" "${value[@]}" /t "${words[4]:-REG_SZ}" /d "$(win_text "${words[3]}")" \
          /f >/dev/null 2>&1 || { fail "cannot set the value"; return 1; } ;;
    reg-delete-value)
      need_wine || return 1
      wine reg delete "${words[1]}" /v "${words[2]}" /f >/dev/null 2>&1 || true ;;
    expect-reg-contains)
      need_wine || return 1
      local value
      value=$(wine reg query "${words[1]}" /v "${words[2]}" 2>/dev/null |
              iconv -f CP932 -t UTF-8 | tr -d '\r' | grep -F -- "${words[2]}")
      echo "  ${words[1]} $value"
      [[ $value == *"$(win_text "${words[3]}")"* ]] ||
        { fail "the value lacks $(win_text "${words[3]}")"; return 1; } ;;
    snapshot)
      stop_wine
      perl "$E2E_SRC/prefix_state.pl" "$WINEPREFIX" >"$work/.state-${words[1]}" ||
        { fail "cannot read the prefix"; return 1; } ;;
    expect-snapshot)
      [ -f "$work/.state-${words[1]}" ] || { fail "no snapshot ${words[1]}"; return 1; }
      stop_wine
      compare_state "$work/.state-${words[1]}" "$block" ;;
    show-tree)
      path=$(check_path "${words[1]}")
      [ -d "$path" ] || { fail "no folder $path"; return 1; }
      (cd "$path" && find . -mindepth 1 | LC_ALL=C sort | while IFS= read -r f; do
        shown=${f#./}
        shown=${shown//\//\\}
        if [ -d "$f" ]; then echo "  tree $shown\\"
        else echo "  tree $shown ($(stat -c %s "$f") bytes)"; fi
      done) ;;
    show-reg)
      need_wine || return 1
      wine reg query "${words[1]}" /s 2>/dev/null | iconv -f CP932 -t UTF-8 |
        tr -d '\r' | sed '/^$/d; s/^/  reg /' ;;
    *) fail "no host command $cmd"; return 1 ;;
  esac
  return 0
}
