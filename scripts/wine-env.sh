# Sourced by the scripts that run Windows programs: a Wine prefix private to the
# build tree, a persistent wineserver for it, and Xvfb where a display is needed.
# Nothing here touches ~/.wine. QUORVANE_WINE_BUILD names the build whose tests
# run (win64 on this machine, win32 inside the 32-bit bed, scripts/bed.sh).

QV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$QV_ROOT/scripts/lib.sh"
QV_BUILD=${QUORVANE_WINE_BUILD:-win64}
export WINEPREFIX=${WINEPREFIX_OVERRIDE:-$QV_ROOT/build/$QV_BUILD/wineprefix}
while IFS= read -r setting; do
  [[ $setting =~ ^[A-Z_][A-Z0-9_]*= ]] && export "$setting"
done <"$QV_ROOT/scripts/wine.env"
# wine_program NAME: the path scripts/wine.env gives Wine's program NAME.
wine_program() {
  sed -n "s/^program:$1=//p" "$QV_ROOT/scripts/wine.env"
}
WINE64=$(wine_program wine64)
WINE32=$(wine_program wine32)
WINESERVER=$(wine_program wineserver)
# Debian's wine64 package names it wineserver64 where wine32 lies beside it.
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver

# winpath PATH: PATH as Windows programs under Wine see it (Z: is the root).
winpath() {
  local path
  path=$(realpath -m -- "$1")
  path="Z:$path"
  printf '%s\n' "${path//\//\\}"
}

# The test component for the Windows Runtime's StorageFile and LockScreen
# classes, registered where Wine's RoGetActivationFactory looks for them (DLL
# given as a Linux path; REG_FLAGS such as /reg:32 choose the registry view).
QV_RUNTIME_CLASSES=(Windows.Storage.StorageFile Windows.System.UserProfile.LockScreen)
QV_ACTIVATABLE='HKLM\Software\Microsoft\WindowsRuntime\ActivatableClassId\'
wine_register_runtime() {  # DLL [REG_FLAGS...]
  local dll=$1 class
  shift
  for class in "${QV_RUNTIME_CLASSES[@]}"; do
    wine_reg_add "$QV_ACTIVATABLE$class" /v DllPath /d "$(winpath "$dll")" "$@" || return
    wine_reg_add "$QV_ACTIVATABLE$class" /v ActivationType /t REG_DWORD /d 0 "$@" || return
  done
}
wine_unregister_runtime() {  # [REG_FLAGS...]
  local class
  for class in "${QV_RUNTIME_CLASSES[@]}"; do
    "$WINE64" reg delete "$QV_ACTIVATABLE$class" "$@" /f </dev/null >/dev/null 2>&1 || true
  done
}

# Creates the prefix once and starts a persistent server for it: each program
# then starts in about 0.1 s instead of a second or more.
wine_start() {
  wine_lock_prefix
  # A server that some earlier program started would refuse a persistent one.
  wine_stop
  wine_server_start
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$WINE64" wineboot -i </dev/null >/dev/null 2>&1 {QV_PREFIX_LOCK}>&-
    wine_no_crash_debugger
    wine_prepare_display
    # Services that started while the new prefix was being set up stay stuck
    # (the Task Scheduler never answers), and the desktop keeps the settings it
    # started with: start them again with a new server.
    wine_stop
    wine_server_start
  fi
  # The first program also starts Wine's background services, which live as
  # long as the server: they must not inherit a caller's output pipes, or a
  # reader of those pipes (ctest) would wait for them for ever.
  "$WINE64" cmd /c exit </dev/null >/dev/null 2>&1 {QV_PREFIX_LOCK}>&- || true
  wine_hold_desktop
}

# The same holds for the desktop (explorer.exe /desktop): Wine closes it when
# its last program has gone and starts it again with the next one, which hands
# it its output pipes, and a desktop has been seen to stay for good then, so
# that ctest waited for a test program that had long ended. The desktop keeper
# (built with the tests) starts it here, with no pipes, and holds it until the
# server stops. Without the keeper built, the desktop comes and goes.
wine_hold_desktop() {
  local keeper=$QV_ROOT/build/win64/tests/bin/desktop_keeper.exe
  [ -f "$keeper" ] || keeper=$QV_ROOT/build/$QV_BUILD/tests/bin/desktop_keeper.exe
  [ -f "$keeper" ] || return 0
  local ready=$WINEPREFIX/desktop-held
  rm -f "$ready"
  "$WINE64" "$keeper" "$(winpath "$ready")" </dev/null >/dev/null 2>&1 {QV_PREFIX_LOCK}>&- &
  local _
  for _ in $(seq 1200); do [ -f "$ready" ] && return 0; sleep 0.1; done
  echo "wine: the desktop keeper did not start" >&2
  return 1
}

# One run at a time uses a prefix: a second run of the same checkout would
# stop the first one's server (and with it its programs) and start its own. The
# lock is this shell's, held until it ends; the server and the services do not
# inherit it, so a run killed before its clean-up leaves no holder behind.
wine_lock_prefix() {
  mkdir -p "$WINEPREFIX"
  [ -n "${QV_PREFIX_LOCK:-}" ] && return 0
  lock_or_wait QV_PREFIX_LOCK "$WINEPREFIX.lock" "wine: another run uses $WINEPREFIX; waiting for it to end"
}

wine_server_start() {
  "$WINESERVER" -p </dev/null >/dev/null 2>&1 {QV_PREFIX_LOCK}>&-
}

# A crash ends the program instead of starting winedbg, which waits for ever
# without a terminal; in both registry views, for 64-bit and 32-bit programs.
wine_no_crash_debugger() {
  local key
  for key in 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
             'HKLM\Software\Wow6432Node\Microsoft\Windows NT\CurrentVersion\AeDebug'; do
    wine_reg_add "$key" /v Debugger /d false
  done
}

wine_stop() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
}

# wine_reg_add KEY ARGS...: sets a value in the prefix's registry, over any
# value of that name, as `reg add KEY ARGS... /f`; its own output is dropped.
wine_reg_add() {
  "$WINE64" reg add "$@" /f </dev/null >/dev/null 2>&1
}

# Starts Xvfb on a free display and exports DISPLAY; xvfb_stop ends it by its pid.
# Xvfb itself takes the first display that is free (-displayfd) and says which
# once it accepts clients: two runs starting at once (two checkouts, a bench
# beside a suite) never share one server, which the first to end would take
# away from the other.
xvfb_start() {
  local ready
  ready=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
  QV_XVFB_PID=$!
  # Seconds on a loaded machine or in the 32-bit bed; 0.2 s otherwise.
  local n=
  for _ in $(seq 300); do
    n=$(tr -dc 0-9 <"$ready")
    [ -n "$n" ] && break
    kill -0 "$QV_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$ready"
  if [ -z "$n" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$n"
}

xvfb_stop() {
  [ -n "${QV_XVFB_PID:-}" ] && kill "$QV_XVFB_PID" 2>/dev/null || true
  QV_XVFB_PID=
}

# Wine's own programs, as PE files.
WINE_PE_DIR=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

# Puts the doubles where the programs look for the system's programs, and has
# Wine load them rather than its own:
# - the PowerShell double in the 64-bit system folder, where a 32-bit program
#   reaches it with the WOW64 redirection off: the 64-bit double (POWERSHELL,
#   by default the one in BIN) stands there for both builds;
# - the schtasks.exe double of BIN's bitness in the system folder where a
#   program of that bitness finds "schtasks.exe" (syswow64 for a 32-bit one),
#   with Wine's own schtasks.exe of the same bitness beside it under another
#   name, to hand each run on to.
# Usage: wine_install_doubles [BIN [POWERSHELL]]
wine_install_doubles() {
  local bin=${1:-$QV_ROOT/build/win64/tests/bin}
  local powershell=${2:-$bin/powershell.exe}
  local windows=$WINEPREFIX/drive_c/windows
  install -D -m 755 "$powershell" "$windows/system32/WindowsPowerShell/v1.0/powershell.exe"
  local system=system32 wine_pe=$WINE_PE_DIR
  if pe_is_32bit "$bin/schtasks.exe"; then
    system=syswow64
    wine_pe=/usr/lib/i386-linux-gnu/wine/i386-windows
  fi
  install -m 755 "$bin/schtasks.exe" "$windows/$system/schtasks.exe"
  install -m 755 "$wine_pe/schtasks.exe" "$windows/$system/wine-schtasks.exe"
  local program
  for program in powershell.exe schtasks.exe; do
    wine_reg_add 'HKCU\Software\Wine\DllOverrides' /v "$program" /d native
  done
}

# True for a PE32 (32-bit x86) program: its machine field is 0x14c.
pe_is_32bit() {
  local offset
  offset=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  [ "$(od -An -tx2 -j$((offset + 4)) -N2 "$1" | tr -d ' ')" = 014c ]
}

# Builds a glibc locale into a folder of its own (once): a Wine program started
# with LOCPATH set to that folder and LC_ALL=NAME.UTF-8 runs in its code page.
wine_make_locale() {
  local name=$1 folder=$2
  [ -f "$folder/$name.UTF-8/LC_CTYPE" ] && return 0
  mkdir -p "$folder"
  localedef -i "$name" -f UTF-8 "$folder/$name.UTF-8" || [ -f "$folder/$name.UTF-8/LC_CTYPE" ]
}

# Windows with frames (a virtual desktop the size of the screen) and Wine's
# own Tahoma, so that screenshots show what a user sees.
wine_prepare_display() {
  wine_reg_add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default
  wine_reg_add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
}
