#!/usr/bin/env python3
"""Launch time of the game against a bare GL program, to the first frame.

Starts the headless host (build/default/hosts/headless/wordsearch-headless, which shows
the game's first frame before it reads a command) and BareEglFrame (which makes the same
kind of off-screen context, draws one frame, finishes it as the host's swap does and
prints "ok") one after the other, RUNS times each, and times each from just before exec to its first line of output. Prints the
medians, their ratio, and the median of each phase the host marks on the way
(WORDSEARCH_LAUNCH_T0_NS). Usage: bench/launch-time.py [BUILD_DIR] [RUNS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

TARGET = 1.5


def timed_run(argv, stdin_text, env):
    started = time.monotonic_ns()
    env = dict(env, WORDSEARCH_LAUNCH_T0_NS=str(started))
    process = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=env, text=True)
    process.stdin.write(stdin_text)
    process.stdin.flush()
    first_line = process.stdout.readline()
    elapsed_ms = (time.monotonic_ns() - started) / 1e6
    _, errors = process.communicate()
    if not first_line.strip():
        sys.exit("%s gave no answer:\n%s" % (argv[0], errors))
    phases = {}
    for line in errors.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[0] == "phase":
            phases[parts[1]] = float(parts[2])
    return elapsed_ms, phases


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/default"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    host = os.path.join(build, "hosts/headless/wordsearch-headless")
    bare = os.path.join(build, "bench/BareEglFrame")
    for program in (host, bare):
        if not os.access(program, os.X_OK):
            sys.exit("not built: " + program)
    env = dict(os.environ)
    host_times, bare_times, phase_runs, bare_phase_runs = [], [], [], []
    with tempfile.TemporaryDirectory(prefix="launch-time-") as data:
        for _ in range(runs):
            elapsed, phases = timed_run([host, "--stdin", "--data-dir", data], "sounds\nquit\n",
                                        env)
            host_times.append(elapsed)
            phase_runs.append(phases)
            elapsed, phases = timed_run([bare], "", env)
            bare_times.append(elapsed)
            bare_phase_runs.append(phases)
    host_ms = statistics.median(host_times)
    bare_ms = statistics.median(bare_times)
    print("host to first frame: %.1f ms (median of %d)" % (host_ms, runs))
    print("bare EGL program:    %.1f ms" % bare_ms)
    print("host / bare = %.2f (target at most %.2f)" % (host_ms / bare_ms, TARGET))
    print("phases (median ms from exec, and the phase's own share; the bare program has")
    print("no data, fonts or game, its first frame one program and one triangle):")
    print("  %-20s %7s  %7s  %7s  %7s" % ("", "host", "", "bare", ""))
    previous = {"host": 0.0, "bare": 0.0}
    # A helper thread reads the game's data (launch-data) while the host makes the GL
    # context, so gl-context's share is what is left of making it after the reading.
    for name in ("exec-and-libraries", "data-and-assets", "fonts-and-sound", "launch-data",
                 "gl-context", "game-launch", "first-frame"):
        cells = []
        for who, runs_of in (("host", phase_runs), ("bare", bare_phase_runs)):
            values = [p[name] for p in runs_of if name in p]
            if not values:
                cells.append("%7s  %7s" % ("", ""))
                continue
            at = statistics.median(values)
            cells.append("%7.1f  %+7.1f" % (at, at - previous[who]))
            previous[who] = at
        print("  %-20s %s  %s" % (name, cells[0], cells[1]))


if __name__ == "__main__":
    main()
