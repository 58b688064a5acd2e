#!/usr/bin/env python3
"""Launch time of the game against two bare GL programs, to the first frame.

Starts the headless host (build/default/hosts/headless/wordsearch-headless, which shows
the game's first frame before it reads a command) and both anchors of BareEglFrame (which
makes the same kind of off-screen context, finishes its frame as the host's swap does and
prints "ok"): with --clear-only a frame that is a clear alone, and without it a frame
that also compiles a shader program and draws a triangle. They take turns, RUNS times
each, each timed from just before exec to its first line of output. Prints the medians,
the host's ratio to each anchor, its peak resident memory against the clear-only
anchor's, each target as met or not met, and the median of each phase the host marks on
the way (WORDSEARCH_LAUNCH_T0_NS). Usage: bench/launch-time.py [BUILD_DIR] [RUNS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

# The host's first frame and its peak memory, as multiples of the clear-only anchor's.
TARGET = 1.3
MEMORY_TARGET = 1.3


def timed_run(argv, stdin_text, env):
    """Milliseconds from exec to the first line, the phases marked, and the peak RSS in KiB."""
    started = time.monotonic_ns()
    env = dict(env, WORDSEARCH_LAUNCH_T0_NS=str(started))
    process = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=env, text=True)
    process.stdin.write(stdin_text)
    process.stdin.close()
    first_line = process.stdout.readline()
    elapsed_ms = (time.monotonic_ns() - started) / 1e6
    process.stdout.read()
    errors = process.stderr.read()
    # Reaped here rather than by Popen, for the child's own resource usage.
    _, _, usage = os.wait4(process.pid, 0)
    process.returncode = 0
    if not first_line.strip():
        sys.exit("%s gave no answer:\n%s" % (argv[0], errors))
    phases = {}
    for line in errors.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[0] == "phase":
            phases[parts[1]] = float(parts[2])
    return elapsed_ms, phases, usage.ru_maxrss


def verdict(ratio, target):
    return "target at most %.2f: %s" % (target, "met" if ratio <= target else "NOT met")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/default"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    host = os.path.join(build, "hosts/headless/wordsearch-headless")
    bare = os.path.join(build, "bench/BareEglFrame")
    for program in (host, bare):
        if not os.access(program, os.X_OK):
            sys.exit("not built: " + program)
    env = dict(os.environ)
    programs = {
        "host": lambda data: [host, "--stdin", "--data-dir", data],
        "clear": lambda data: [bare, "--clear-only"],
        "shader": lambda data: [bare],
    }
    inputs = {"host": "sounds\nquit\n", "clear": "", "shader": ""}
    times = {who: [] for who in programs}
    memory = {who: [] for who in programs}
    phase_runs = {who: [] for who in programs}
    with tempfile.TemporaryDirectory(prefix="launch-time-") as data:
        order = list(programs)
        for run in range(runs):
            # Each takes every place in the order in turn, so none always starts first.
            for who in order[run % 3:] + order[:run % 3]:
                elapsed, phases, rss = timed_run(programs[who](data), inputs[who], env)
                times[who].append(elapsed)
                memory[who].append(rss)
                phase_runs[who].append(phases)
    host_ms, clear_ms, shader_ms = (statistics.median(times[w]) for w in ("host", "clear",
                                                                         "shader"))
    print("host to first frame: %.1f ms (median of %d)" % (host_ms, runs))
    print("bare, a clear alone: %.1f ms" % clear_ms)
    print("bare, with a shader: %.1f ms" % shader_ms)
    print("host / bare clear  = %.2f (%s)" % (host_ms / clear_ms, verdict(host_ms / clear_ms,
                                                                          TARGET)))
    print("host / bare shader = %.2f" % (host_ms / shader_ms))
    host_kib, clear_kib = (statistics.median(memory[w]) for w in ("host", "clear"))
    print("peak RSS: host %.1f MiB, bare clear %.1f MiB, host / bare = %.2f (%s)" %
          (host_kib / 1024, clear_kib / 1024, host_kib / clear_kib,
           verdict(host_kib / clear_kib, MEMORY_TARGET)))
    phase_runs, bare_phase_runs = phase_runs["host"], phase_runs["shader"]
    print("phases (median ms from exec, and the phase's own share; the bare program has")
    print("no data, fonts or game; its column is the anchor with a shader, whose first frame")
    print("is one program and one triangle):")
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
