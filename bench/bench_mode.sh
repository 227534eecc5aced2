# Sourced by the shell benchmarks: the smoke-run rule of bench/bench_mode.py,
# for bash (the 32-bit bed has no Python). BENCH_SMOKE is 1 in a smoke run
# (QUORVANE_BENCH_SMOKE=1) and 0 in a full one; BENCH_FOLDER is the name of the
# folder a run keeps its files in below build/<build>/: bench, or bench-smoke.
if [ "${QUORVANE_BENCH_SMOKE:-0}" != 0 ] && [ -n "${QUORVANE_BENCH_SMOKE:-}" ]; then
  BENCH_SMOKE=1
  BENCH_FOLDER=bench-smoke
else
  BENCH_SMOKE=0
  BENCH_FOLDER=bench
fi
