# Sourced by the set-up scripts, which set QUIETLY_WHO to their own name.
# quietly CMD...: runs a step, showing its output only when it fails, and then
# ends the script.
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
