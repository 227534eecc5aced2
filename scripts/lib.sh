# Sourced by the project's scripts: what more than one of them does.

# quietly CMD...: runs a step, showing its output only when it fails, and then
# ends the script. The set-up scripts set QUIETLY_WHO to their own name.
quietly() {
  local log
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "${QUIETLY_WHO:-setup}: failed: $*" >&2
    exit 1
  fi
  rm -f "$log"
}

# lock_or_wait VAR FILE MESSAGE: holds an exclusive lock on FILE for as long
# as the shell runs (its descriptor in VAR); when another holds it, says
# MESSAGE and waits for it.
lock_or_wait() {
  local -n lock_fd=$1
  exec {lock_fd}>"$2"
  if ! flock -n "$lock_fd"; then
    echo "$3" >&2
    flock "$lock_fd"
  fi
}
