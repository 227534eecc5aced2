#!/usr/bin/env bash
# The 32-bit test bed: a Debian root of its own with 64-bit Wine and its 32-bit
# half, where 32-bit Windows programs run as WoW64 processes, as the shipped
# programs do on a user's 64-bit Windows. This kernel cannot run 32-bit x86
# code, so qemu-i386 (registered with binfmt_misc) runs the 32-bit side only.
# The host's Wine is never touched; the root, qemu-i386 and nothing else live in
# a cache outside the checkout, keyed by scripts/bed.env
# (QUORVANE_BED_CACHE moves it).
#
#   scripts/bed.sh setup          sets the bed up once; quiet when it is ready
#   scripts/bed.sh run CMD [ARG]  runs CMD inside the bed, in the current folder
#   scripts/bed.sh leftovers      lists what a run of this bed left behind, if
#                                 anything (processes, its binfmt_misc entry);
#                                 fails when there is something
#
# `run` mounts /proc, /sys, /dev, a private /tmp and the checkout (at its own
# path, so the build tree's paths hold) in a mount namespace of its own: the
# mounts are undone when CMD ends, however it ends, and the host never sees
# them. It has no network either, so no X or wineserver socket is shared with
# the host. CMD is the first process of a PID namespace of its own: when it
# ends, or the run is killed, every process it left (a wineserver, Xvfb, a
# background job) ends with it.
#
# The kernel hands 32-bit ELF files to qemu-i386 through a binfmt_misc entry
# named after the bed; it is registered while a set-up or a run of this bed is
# under way and removed when the last one ends. Set-ups of one bed take turns.
set -euo pipefail
QV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$QV_ROOT/scripts/bed.env"

CACHE=${QUORVANE_BED_CACHE:-$HOME/.cache/quorvane-bed}
BED="$CACHE/$BED_SUITE-$(sha256sum <"$QV_ROOT/scripts/bed.env" | cut -c1-12)"
ROOT="$BED/root"
QEMU="$BED/qemu-i386"
BINFMT=/proc/sys/fs/binfmt_misc
# A name of this bed's own: another bed (another cache, another bed.env) has
# its own entry, and neither removes the other's.
BED_ID=$(printf '%s' "$BED" | sha256sum | cut -c1-12)
BINFMT_NAME=quorvane-i386-$BED_ID
# Held shared by every set-up and run of this bed; whoever can take it alone
# at its end is the last, and removes the entry.
USE_LOCK="$CACHE/.$BED_ID.use.lock"
SETUP_LOCK="$CACHE/.$BED_ID.setup.lock"

QUIETLY_WHO=bed
source "$QV_ROOT/scripts/lib.sh"

# Every 32-bit x86 ELF file goes to qemu-i386; F opens it now, so that it also
# serves inside the root.
register_qemu() {
  [ -f "$BINFMT/register" ] || mount -t binfmt_misc binfmt_misc "$BINFMT"
  local entry="$BINFMT/$BINFMT_NAME"
  if [ -f "$entry" ] && grep -qx 'enabled' "$entry" && grep -qx "interpreter $QEMU" "$entry" &&
     grep -qx 'flags: F' "$entry"; then
    return 0
  fi
  [ -f "$entry" ] && echo -1 >"$entry"
  local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  printf ':%s:M::%s:%s:%s:F\n' "$BINFMT_NAME" "$magic" "$mask" "$QEMU" >"$BINFMT/register"
}

unregister_qemu() {
  [ -f "$BINFMT/$BINFMT_NAME" ] && echo -1 >"$BINFMT/$BINFMT_NAME"
  return 0
}

# Marks this process as a user of the bed until it ends (shared lock on USE_LOCK).
begin_use() {
  mkdir -p "$CACHE"
  exec {use_lock}>"$USE_LOCK"
  flock -s "$use_lock"
  trap end_use EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# The last user of the bed removes its binfmt_misc entry: the kernel then
# hands no 32-bit file on this machine to the bed's qemu any more.
end_use() {
  [ -n "${use_lock:-}" ] || return 0
  if flock -x -n "$use_lock"; then unregister_qemu; fi
  exec {use_lock}>&-
  use_lock=
}

# Runs a command inside a root, with its mounts in a namespace of this command.
in_root() {  # root, command...
  unshare --mount --propagation private -- "$QV_ROOT/scripts/bed.sh" __enter "$@"
}

# The same without the network: X servers also listen on abstract sockets,
# which belong to the network namespace, so the bed's Xvfb would otherwise
# meet the host's.
# A PID namespace too: its first process is `__enter`, and when that ends
# the kernel ends every process left in it. unshare takes it down when it is
# killed itself (--kill-child), and is killed when this script is, even by a
# signal no trap sees (--pdeathsig).
in_bed() {  # command...
  setpriv --pdeathsig KILL -- unshare --mount --net --pid --fork --kill-child --propagation private -- \
    "$QV_ROOT/scripts/bed.sh" __enter "$ROOT" "$@"
}

enter() {  # root, command...: runs in the new mount namespace
  local root=$1
  shift
  mounted=()
  trap 'for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -R "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"; done' EXIT
  mount -t proc proc "$root/proc" && mounted+=("$root/proc")
  mount --rbind /sys "$root/sys" && mounted+=("$root/sys")
  mount --rbind /dev "$root/dev" && mounted+=("$root/dev")
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp" && mounted+=("$root/tmp")
  mkdir -p "$root$QV_ROOT"
  mount --bind "$QV_ROOT" "$root$QV_ROOT" && mounted+=("$root$QV_ROOT")
  local status=0
  chroot "$root" /usr/bin/env PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    /bin/bash -c 'cd "$1" && shift && "$@"' bed "$PWD" "$@" || status=$?
  return $status
}

build_root() {
  local new="$BED.new"
  rm -rf --one-file-system "$new" && mkdir -p "$new"
  # In a mount namespace of its own: the mounts it makes inside the root never
  # outlive it, even when it is interrupted.
  quietly unshare --mount --propagation private -- \
    debootstrap --variant=minbase "$BED_SUITE" "$new/root" "$BED_MIRROR"
  cat >"$new/root/etc/apt/sources.list" <<EOF
deb $BED_MIRROR $BED_SUITE main
deb $BED_MIRROR $BED_SUITE-updates main
deb $BED_SECURITY_MIRROR $BED_SUITE-security main
deb $BED_MIRROR $BED_SUITE-backports main
EOF
  cp /etc/resolv.conf "$new/root/etc/resolv.conf"
  local apt='export DEBIAN_FRONTEND=noninteractive; apt-get -qq -o Dpkg::Use-Pty=0'
  local packages
  packages=$(echo $BED_PACKAGES)  # one line
  quietly in_root "$new/root" sh -c "$apt update && cd /root && $apt download $BED_QEMU_PACKAGE &&
    dpkg-deb -x qemu-user_*.deb /root/qemu && cp /root/qemu/usr/bin/qemu-i386 /qemu-i386 && rm -rf /root/qemu*"
  mv "$new/root/qemu-i386" "$new/qemu-i386"
  # The 32-bit packages are installed with qemu-i386 in place already.
  QEMU="$new/qemu-i386" register_qemu
  quietly in_root "$new/root" sh -c "dpkg --add-architecture i386 && $apt update &&
    $apt install --no-install-recommends $packages && apt-get clean"
  touch "$new/.complete"
  rm -rf --one-file-system "$BED" && mv "$new" "$BED"
}

setup() {
  if [ ! -f "$BED/.complete" ]; then
    local setup_lock
    lock_or_wait setup_lock "$SETUP_LOCK" "bed: another set-up of $BED is under way; waiting for it"
    if [ ! -f "$BED/.complete" ]; then
      local start=$SECONDS
      echo "bed: setting up the 32-bit test bed in $BED (once per machine)"
      build_root
      echo "bed: set up in $((SECONDS - start)) s"
    fi
    exec {setup_lock}>&-
  fi
  register_qemu
}

# Processes whose root is the bed's, and the bed's binfmt_misc entry.
leftovers() {
  local found=0 link pid
  for link in /proc/[0-9]*/root; do
    pid=${link#/proc/}
    pid=${pid%/root}
    if [ "$(readlink "$link" 2>/dev/null)" = "$ROOT" ]; then
      echo "bed: process $pid is left: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
      found=1
    fi
  done
  if [ -f "$BINFMT/$BINFMT_NAME" ]; then
    echo "bed: the binfmt_misc entry $BINFMT_NAME is left"
    found=1
  fi
  return $found
}

main() {
  case ${1:-} in
    setup) begin_use && setup ;;
    run) shift && begin_use && setup && in_bed "$@" ;;
    leftovers) leftovers ;;
    __enter) shift && enter "$@" ;;
    *) echo "usage: $0 setup | run COMMAND [ARG...]" >&2 && exit 2 ;;
  esac
}

# On one line: bash reads a script as it runs, and a set-up takes minutes.
main "$@"; exit
