#!/bin/bash
# SPDX-License-Identifier: MIT
# Replays hostile and unlucky cases against the built saver, each in a private Xvfb and a
# configuration folder of its own, and prints a table: the case, how the process ended (exit
# code, signal, or killed when it outlived the limit) and how long it took from the trigger (the
# signal, the key, or the start where the run should end by itself) to the exit. It measures
# and reports; it asserts nothing.
#
# Usage: scripts/fault-cases.sh [--limit SECONDS] [CASE...]   (default 15: a run still alive then
# is killed; no CASE: all of them)
# Keys are sent with XTest through libXtst from Python's ctypes; without either, the key cases
# are left out and say so. The cases of another user's home need root, and say so without it.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/default
saver=$PWD/$build/src/quorvane
limit=15

# The inside of one case, in its private display: --one NAME.
if [ "${1:-}" = "--one" ]; then
  name=$2 limit=$3
  home=$(mktemp -d)
  holder=""
  cleanup() {
    if [ -n "$holder" ]; then
      kill $(pgrep -P "$holder") "$holder" 2>/dev/null || true
    fi
    rm -rf "$home" 2>/dev/null || true
  }
  trap cleanup EXIT
  export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache
  unset XSCREENSAVER_WINDOW
  config=$home/.config/quorvane
  mkdir -p "$config"
  err=$home/stderr

  now() { date +%s%N; }
  # A store of the given "name"=dword:value lines.
  store() {
    { printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n'
      for line in "$@"; do printf '%s\n' "$line"; done; } >"$config/settings.reg"
  }
  # Waits up to 10 s for the saver's window to be shown, or for the process to end; then a
  # little more, so that the first frames have been drawn.
  wait_window() {
    local tries=0 id
    while [ $tries -lt 200 ] && kill -0 "$1" 2>/dev/null; do
      id=$(xwininfo -root -children 2>/dev/null | awk '/"Quorvane"/ { print $1; exit }')
      if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then
        sleep 0.3
        return 0
      fi
      sleep 0.05
      tries=$((tries + 1))
    done
  }
  # Sends the key (a keysym, space by default) and prints when it went, in nanoseconds of the
  # clock that now reads: Python's own start-up is not the saver's.
  press_key() {
    KEYSYM=${1:-0x20} python3 - <<'EOF'
import ctypes, os, time
x = ctypes.CDLL("libX11.so.6")
t = ctypes.CDLL("libXtst.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(os.environ["DISPLAY"].encode())
code = x.XKeysymToKeycode(d, int(os.environ["KEYSYM"], 16))
t.XTestFakeKeyEvent(d, code, 1, 0)
t.XTestFakeKeyEvent(d, code, 0, 0)
x.XFlush(d)
print(time.time_ns())
x.XCloseDisplay(d)
EOF
  }
  # Waits for pid (a child of this shell) until the limit; sets result to how it ended, the
  # milliseconds from the trigger time and the stderr line count.
  finish() {
    local pid=$1 trigger=$2 status=0 deadline=$(( $(now) + limit * 1000000000 ))
    while kill -0 "$pid" 2>/dev/null && [ "$(now)" -lt "$deadline" ]; do sleep 0.005; done
    local ended
    ended=$(now)
    local how
    if kill -0 "$pid" 2>/dev/null; then
      kill -KILL "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      how="killed after ${limit} s"
    else
      wait "$pid" 2>/dev/null || status=$?
      how="exit $status"
      if [ $status -gt 128 ] && kill -l $((status - 128)) >/dev/null 2>&1; then
        how="signal $(kill -l $((status - 128)))"
      fi
    fi
    local lines
    lines=$(wc -l <"$err" 2>/dev/null || echo 0)
    result=$(printf '%s\t%s\t%s line(s) on stderr' "$how" "$(( (ended - trigger) / 1000000 ))" "$lines")
    # Bash's own note of a child that a signal ended is not the saver's output.
  } 2>/dev/null
  # Waits up to 10 s for a top-level window named $1 to be shown (or to be gone, with $2 = gone).
  wait_named() {
    local tries=0 shown
    while [ $tries -lt 200 ]; do
      shown=no
      xwininfo -root -children 2>/dev/null | grep -q "\"$1\": " && shown=yes
      if [ "${2:-shown}" = shown ] && [ $shown = yes ]; then return 0; fi
      if [ "${2:-shown}" = gone ] && [ $shown = no ]; then return 0; fi
      sleep 0.05
      tries=$((tries + 1))
    done
    return 1
  }
  # The configuration dialog over a store it cannot write: Enter (OK), the message box's Enter,
  # then Esc; the trigger is the Esc.
  ok_that_fails() {
    "$saver" /c 2>"$err" &
    local pid=$! box=none
    wait_named "Quorvane Configuration"
    press_key 0xff0d >/dev/null
    wait_named Quorvane && box=shown
    press_key 0xff0d >/dev/null
    wait_named Quorvane gone || box="$box, still open"
    local trigger
    trigger=$(press_key 0xff1b)
    finish $pid "$trigger"
    extra="; message box $box; why: $(sed -n 's/^quorvane: the settings could not be saved to "[^"]*": //p' "$err" | head -1)"
  }
  # A short run that ends by itself; the trigger is its start.
  short_run() {
    local trigger
    trigger=$(now)
    "$@" 2>"$err" &
    finish $! "$trigger"
  }
  # A store of the 24 settings at their defaults, with the given "name"=dword:value lines first.
  full_store() {
    local defaults='Priority 4 x_div 19 y_div 13 xyAmplitude a xyFrequency1 a xyFrequency2 a
      xySizeX 3c xySizeY 3c Mode 0 genChildren 2 xyGoraud 1 useLinear 0 screenTextureWidth 200
      screenTextureHeight 100 useTrails 0 enableMovement 1 rotX0 a rotX1 1e rotY0 a rotY1 19
      rotZ0 2d rotZ1 14 zoom0 19 zoom1 14' lines=("$@") name value
    set -- $defaults
    while [ $# -gt 0 ]; do
      name=$1 value=$2
      shift 2
      printf '%s\n' "${lines[@]}" | grep -q "^\"$name\"=" ||
        lines+=("$(printf '"%s"=dword:%08x' "$name" "0x$value")")
    done
    store "${lines[@]}"
  }
  # HOME and everything in it given to nobody (uid 65534), XDG_CONFIG_HOME unset: a root run
  # with another user's environment, as sudo -E makes it.
  others_home() {
    chown -R 65534:65534 "$home"
    unset XDG_CONFIG_HOME
  }
  hold_lock() {
    : >"$config/settings.reg.lock"
    # -o: flock itself holds the lock, not the command it runs.
    flock -o "$config/settings.reg.lock" sleep $((limit + 5)) &
    holder=$!
    sleep 0.3
  }
  signal_after_window() {
    "$saver" /s "$@" 2>"$err" &
    local pid=$!
    wait_window $pid
    local trigger
    trigger=$(now)
    kill -TERM $pid 2>/dev/null || true
    finish $pid "$trigger"
  }
  # Runs the saver with arguments (a command on ~/.xscreensaver) and sets result.
  xs_command() {
    local trigger
    trigger=$(now)
    "$saver" "$@" >/dev/null 2>"$err" &
    finish $! "$trigger"
  }
  prefs=$home/.xscreensaver
  # Whether ~/.xscreensaver holds what the file given holds.
  as_before() { cmp -s "$1" "$prefs" && echo "as before" || echo "changed"; }
  extra=""
  case $name in
  lock-sigterm)
    store '"Mode"=dword:00000000'
    hold_lock
    signal_after_window
    extra="; store $(cmp -s <(printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n"Mode"=dword:00000000\n') "$config/settings.reg" && echo unchanged || echo changed)"
    ;;
  lock-key)
    store '"Mode"=dword:00000000'
    hold_lock
    "$saver" /s 2>"$err" &
    pid=$!
    wait_window $pid
    trigger=$(press_key)
    finish $pid "$trigger"
    ;;
  fifo-store-new)
    store '"Mode"=dword:00000000'
    mkfifo "$config/settings.reg.new"
    signal_after_window
    extra="; settings.reg.new is $(stat -c %F "$config/settings.reg.new")"
    ;;
  xscreensaver-fifo | xscreensaver-dev-zero)
    if [ "$name" = xscreensaver-fifo ]; then mkfifo "$home/.xscreensaver"; else ln -s /dev/zero "$home/.xscreensaver"; fi
    # A cap on the address space, so that reading /dev/zero cannot take the machine's memory.
    trigger=$(now)
    prlimit --as=2000000000 "$saver" --register-xscreensaver >/dev/null 2>"$err" &
    finish $! "$trigger"
    extra="; address space capped at 2 GB"
    ;;
  huge-grid-sigterm)
    store '"x_div"=dword:0001869f' '"y_div"=dword:0001869f' '"genChildren"=dword:0001869f'
    "$saver" /s 2>"$err" &
    pid=$!
    sleep 0.3
    trigger=$(now)
    kill -TERM $pid 2>/dev/null || true
    finish $pid "$trigger"
    ;;
  big-store-sigterm)
    # About 15 MB of values the program keeps but does not read, under the store's 16 MiB cap.
    store '"Mode"=dword:00000000'
    awk 'BEGIN { for (i = 0; i < 520000; i++) printf "\"kept%07d\"=dword:%08x\n", i, i }' >>"$config/settings.reg"
    extra="; store $(( $(stat -c %s "$config/settings.reg") / 1000000 )) MB"
    signal_after_window
    ;;
  screenshot-fifo)
    mkfifo "$home/shot.png"
    trigger=$(now)
    "$saver" /s --frames 2 --screenshot "$home/shot.png" 2>"$err" &
    finish $! "$trigger"
    extra="; trigger: the start"
    ;;
  screenshot-full-tmpfs)
    mkdir "$home/small"
    printf 'the old screenshot\n' >"$home/old"
    unshare_flags=-m
    [ "$(id -u)" = 0 ] || unshare_flags=-rm
    trigger=$(now)
    unshare $unshare_flags bash -c '
      mount -t tmpfs -o size=64k none "$1/small" || exit 99
      cp "$1/old" "$1/small/shot.png"
      head -c 1000000 /dev/zero >"$1/small/filler" 2>/dev/null || true
      "$2" /s --frames 2 --screenshot "$1/small/shot.png" 2>"$1/stderr"
      status=$?
      cmp -s "$1/old" "$1/small/shot.png" && echo whole >"$1/verdict" || echo damaged >"$1/verdict"
      ls "$1/small" | grep -c "\.new-" >"$1/leftover" || true
      exit $status' fault-case "$home" "$saver" &
    finish $! "$trigger"
    if [ -s "$home/verdict" ]; then
      extra="; trigger: the start; old file $(cat "$home/verdict"), temporaries left: $(cat "$home/leftover")"
    else
      extra="; no tmpfs could be mounted"
    fi
    ;;
  register-two-lists | register-star-list-first)
    qualifier=""
    [ "$name" = register-two-lists ] || qualifier="*"
    printf '%sprograms:\t\\\n  maze --root\\n\n\nprograms:\t\\\n  qix --root\\n\n' "$qualifier" >"$prefs"
    cp "$prefs" "$home/before"
    xs_command --register-xscreensaver
    ours=$(grep -n 'quorvane --root' "$prefs" | cut -d: -f1)
    list=$(grep -n '^programs:' "$prefs" | tail -n 1 | cut -d: -f1)
    "$saver" --unregister-xscreensaver >/dev/null 2>&1 || true
    extra="; entry on line ${ours:-none}, the daemon's list (the last bare programs:) on line $list; unregistered: $(as_before "$home/before")"
    ;;
  register-read-only)
    printf 'programs:\tmaze --root\\n\n' >"$prefs"
    chmod 0444 "$prefs"
    cp "$prefs" "$home/before"
    xs_command --register-xscreensaver
    extra="; file $(as_before "$home/before"), mode $(stat -c %a "$prefs")"
    ;;
  register-other-owner | register-home-of-other-user)
    if [ "$(id -u)" != 0 ]; then
      result=$(printf 'not run\t-\t-')
      extra="; giving a file to another user needs root"
    elif [ "$name" = register-other-owner ]; then
      printf 'programs:\tmaze --root\\n\n' >"$prefs"
      chown 65534:65534 "$prefs"
      cp "$prefs" "$home/before"
      xs_command --register-xscreensaver
      extra="; file $(as_before "$home/before"), owner uid $(stat -c %u "$prefs")"
    else
      chown 65534:65534 "$home"
      xs_command --register-xscreensaver
      extra="; run as root with HOME of uid 65534: ~/.xscreensaver $([ -e "$prefs" ] && echo created || echo "not created")"
    fi
    ;;
  register-size-limit)
    # 4 MiB less one byte: a comment line, then the list.
    list=$(printf 'programs:\tmaze --root\\n')
    { printf '#'; head -c $(( (4 << 20) - 4 - ${#list} )) /dev/zero | tr '\0' x; printf '\n%s\n' "$list"; } >"$prefs"
    cp "$prefs" "$home/before"
    xs_command --register-xscreensaver
    extra="; file of $(stat -c %s "$home/before") bytes $(as_before "$home/before")"
    ;;
  register-crlf)
    printf 'timeout:\t0:10:00\r\nprograms:\t\\\r\n  maze --root\\n\r\n' >"$prefs"
    cp "$prefs" "$home/before"
    xs_command --register-xscreensaver
    extra="; file $(as_before "$home/before"), $(grep -c $'\r$' "$prefs") of $(wc -l <"$prefs") lines end in CRLF"
    ;;
  unregister-round-trip)
    printf '# XScreenSaver Preferences File\ntimeout:\t0:10:00\n\nprograms:\t\t\t\t\t\t\t\t      \\\n\t\t\t\tmaze --root\t\t\t\t    \\n\\\n- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\n\n\npointerHysteresis:\t10\n' >"$prefs"
    cp "$prefs" "$home/before"
    "$saver" --register-xscreensaver >/dev/null 2>&1 || true
    registered=$(as_before "$home/before")
    xs_command --unregister-xscreensaver
    extra="; registered: $registered; unregistered: $(as_before "$home/before")"
    ;;
  ok-store-folder)
    mkdir -p "$config/settings.reg/inside"
    ok_that_fails
    ;;
  ok-lock-folder)
    store '"Mode"=dword:00000000'
    mkdir "$config/settings.reg.lock"
    ok_that_fails
    ;;
  ok-store-17mib)
    store '"Mode"=dword:00000000'
    truncate -s 17M "$config/settings.reg"
    ok_that_fails
    ;;
  ok-lock-held)
    store '"Mode"=dword:00000000'
    hold_lock
    ok_that_fails
    ;;
  stored-words)
    full_store '"x_div"=dword:01000001' '"rotX0"=dword:7fffffc0' '"zoom1"=dword:7fffffff'
    cp "$config/settings.reg" "$home/before"
    short_run "$saver" /s --frames 2
    extra="; trigger: the start; store $(cmp -s "$home/before" "$config/settings.reg" && echo unchanged || echo changed)"
    ;;
  other-home-fresh | other-home-store)
    if [ "$(id -u)" != 0 ]; then
      result=$(printf 'left out\t-\tnot root')
    else
      rm -rf "$home/.config"
      if [ "$name" = other-home-store ]; then
        mkdir -p "$config"
        store '"Mode"=dword:00000002'
        cp "$config/settings.reg" "$home/before"
      fi
      others_home
      short_run "$saver" /s --frames 2
      if [ "$name" = other-home-fresh ]; then
        extra="; trigger: the start; ~/.config $([ -e "$home/.config" ] && echo made || echo not made)"
      else
        extra="; trigger: the start; store $(cmp -s "$home/before" "$config/settings.reg" && echo unchanged || echo changed), owner $(stat -c %u "$config/settings.reg"), files in its folder $(ls "$config" | wc -l)"
      fi
    fi
    ;;
  store-mode-0644)
    store '"Mode"=dword:00000000'
    chmod 0644 "$config/settings.reg"
    short_run "$saver" /s --frames 2
    extra="; trigger: the start; mode after $(stat -c %a "$config/settings.reg"), $(grep -c dword "$config/settings.reg") values"
    ;;
  fsize-store)
    store '"Mode"=dword:00000000'
    cp "$config/settings.reg" "$home/before"
    short_run prlimit --fsize=256 "$saver" /s --frames 2
    extra="; trigger: the start; files up to 256 bytes; store $(cmp -s "$home/before" "$config/settings.reg" && echo whole || echo damaged), temporaries left: $(ls "$config" | grep -c '\.new-' || true)"
    ;;
  fsize-screenshot)
    printf 'the old screenshot\n' >"$home/shot.png"
    short_run prlimit --fsize=8192 "$saver" /s --frames 2 --screenshot "$home/shot.png"
    extra="; trigger: the start; files up to 8 KiB; old file $(grep -q 'the old screenshot' "$home/shot.png" && echo whole || echo damaged), temporaries left: $(ls "$home" | grep -c '\.new-' || true)"
    ;;
  stale-temporaries)
    store '"Mode"=dword:00000000'
    sh -c 'exit 0' &
    gone=$!
    wait $gone
    host=$(hostname | tr -c 'A-Za-z0-9.\n-' '_')
    printf 'half a store' >"$config/settings.reg.new-$gone-$host-ABCDEFGHIJ"
    printf 'half a store' >"$config/settings.reg.new-$$-$host-KLMNOPQRST"
    short_run "$saver" /s --frames 2
    extra="; trigger: the start; a dead writer's $([ -e "$config/settings.reg.new-$gone-$host-ABCDEFGHIJ" ] && echo kept || echo removed), a live one's $([ -e "$config/settings.reg.new-$$-$host-KLMNOPQRST" ] && echo kept || echo removed)"
    ;;
  huge-grid-args-sigterm)
    signal_after_window --x-div 99999 --y-div 99999
    ;;
  huge-children-sigterm)
    "$saver" /s --gen-children 2147483647 2>"$err" &
    pid=$!
    wait_window $pid
    # The first children are born about now: their frame compiles tens of thousands of boxes.
    sleep 0.5
    trigger=$(now)
    kill -TERM $pid 2>/dev/null || true
    finish $pid "$trigger"
    ;;
  control-characters)
    trigger=$(now)
    "$saver" "$(printf '/s\n\033[31mred\033[0m')" 2>"$err" &
    finish $! "$trigger"
    raw=no
    LC_ALL=C grep -q $'\033' "$err" && raw=yes
    extra="; trigger: the start; raw escape on stderr: $raw"
    ;;
  *) echo "unknown case $name" >&2; exit 2 ;;
  esac
  printf '%s\t%s%s\n' "$name" "$result" "$extra"
  exit 0
fi

chosen=()
while [ $# -gt 0 ]; do
  case $1 in
  --limit) limit=$2; shift 2 ;;
  -*) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  *) chosen+=("$1"); shift ;;
  esac
done

[ -x "$saver" ] || { echo "scripts/fault-cases.sh: build $saver first" >&2; exit 2; }
cases=(lock-sigterm lock-key fifo-store-new xscreensaver-fifo xscreensaver-dev-zero
  huge-grid-sigterm big-store-sigterm screenshot-fifo screenshot-full-tmpfs control-characters
  register-two-lists register-star-list-first register-read-only register-other-owner
  register-home-of-other-user register-size-limit register-crlf unregister-round-trip
  ok-store-folder ok-lock-folder ok-store-17mib ok-lock-held stored-words other-home-fresh
  other-home-store store-mode-0644 fsize-store fsize-screenshot stale-temporaries
  huge-grid-args-sigterm huge-children-sigterm)
[ ${#chosen[@]} -eq 0 ] || cases=("${chosen[@]}")
if ! python3 -c 'import ctypes; ctypes.CDLL("libXtst.so.6"); ctypes.CDLL("libX11.so.6")' 2>/dev/null; then
  echo "no python3 with libXtst: the key cases are left out"
  for keyed in lock-key ok-store-folder ok-lock-folder ok-store-17mib ok-lock-held; do
    cases=("${cases[@]/$keyed/}")
  done
fi
echo "fault cases against $saver, $(nproc) cores, limit ${limit} s"
{
  printf 'case\tended\tms from trigger\tnotes\n'
  for name in "${cases[@]}"; do
    [ -n "$name" ] || continue
    scripts/with-display.sh --private "$0" --one "$name" "$limit"
  done
} | column -t -s $'\t'
