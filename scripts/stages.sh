# Sourced by scripts/play and scripts/test: one line per stage, with the time since the
# script started, and a stage's noisy output kept in a log whose path the line gives.
stage_started=$SECONDS

# stage NAME: a line saying the stage begins, with the elapsed time.
stage() {
  printf '%s: [%3d s] %s\n' "$stage_script" $((SECONDS - stage_started)) "$1"
}

# logged LOG COMMAND...: runs the command with its output appended to LOG; on failure
# says so and shows the end of the log.
logged() {
  local log=$1
  shift
  mkdir -p "$(dirname "$log")"
  if ! "$@" >>"$log" 2>&1; then
    printf '%s: [%3d s] failed: %s; the end of %s:\n' "$stage_script" $((SECONDS - stage_started)) "$*" "$log" >&2
    tail -n 30 "$log" >&2
    return 1
  fi
}
