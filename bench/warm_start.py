#!/usr/bin/env python3
"""Warm-start figures of quorvel-solve: the processor time (user + system, from the child's
rusage) of one cube given as an argument, in each state of the cache, as medians of alternating
rounds and as ratios against a baseline build on its own warm cache.

    bench/warm_start.py [--rounds 11] [--cube FACELETS] BASELINE_BIN NAME=BIN [NAME=BIN...]

Each round runs the baseline on its warm cache, then for each build: a fresh `cp -r` of its
settled cache (runs 1 and 2 at once, run 3 after a second), its settled cache, and a cache its
own `--build-tables` has just written (run 1). The settled caches are made first (built, then
a few batches from standard input, which bring the tables onto huge pages). Caches are kept
under --work (default: a directory in $TMPDIR); the load average is printed with the figures,
since the machine may be shared.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def cpu_ms(cmd, stdin_text=None):
    """Runs cmd to its end and returns its processor time in milliseconds."""
    proc = subprocess.Popen(cmd, stdin=subprocess.PIPE if stdin_text is not None else None,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if stdin_text is not None:
        proc.stdin.write(stdin_text.encode())
        proc.stdin.close()
    _, status, usage = os.wait4(proc.pid, 0)
    if status != 0:
        sys.exit(f"warm_start: {' '.join(cmd)} ended with status {status}")
    return (usage.ru_utime + usage.ru_stime) * 1e3


def remove(path):
    """Removes a cache directory (its files are read-only)."""
    if os.path.exists(path):
        subprocess.run(["chmod", "-R", "u+w", path], check=True)
        shutil.rmtree(path)


def build_tables(binary, cache):
    remove(cache)
    subprocess.run([binary, "--build-tables", "--no-progress", "-c", cache], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--cube", help="the cube to solve (default: quorvel-solve --random 1 --seed 7)")
    parser.add_argument("--work", help="where the caches are made")
    parser.add_argument("baseline")
    parser.add_argument("builds", nargs="+", metavar="NAME=BIN")
    args = parser.parse_args()
    builds = [b.split("=", 1) for b in args.builds]
    work = args.work or tempfile.mkdtemp(prefix="quorvel-warm-")
    os.makedirs(work, exist_ok=True)
    cube = args.cube or subprocess.run([builds[0][1], "--random", "1", "--seed", "7"], check=True,
                                       capture_output=True, text=True).stdout.split()[0]

    # The baseline's cache: the tables a run with a cube on its command line makes.
    base_cache = f"{work}/baseline"
    remove(base_cache)
    for _ in range(3):
        cpu_ms([args.baseline, "-c", base_cache, cube])
    settled = {}
    for name, binary in builds:
        cache = f"{work}/settled-{name}"
        build_tables(binary, cache)
        for _ in range(3):
            time.sleep(1)
            cpu_ms([binary, "-c", cache], stdin_text=cube + "\n")
        for _ in range(3):
            cpu_ms([binary, "-c", cache, cube])
        settled[name] = cache

    figures = {}
    loads = []
    for _ in range(args.rounds):
        loads.append(os.getloadavg()[0])
        figures.setdefault("baseline", []).append(cpu_ms([args.baseline, "-c", base_cache, cube]))
        for name, binary in builds:
            def add(state, ms):
                figures.setdefault(f"{name}: {state}", []).append(ms)
            copy = f"{work}/copy-{name}"
            remove(copy)
            subprocess.run(["cp", "-r", settled[name], copy], check=True)
            add("after cp -r, run 1", cpu_ms([binary, "-c", copy, cube]))
            add("after cp -r, run 2", cpu_ms([binary, "-c", copy, cube]))
            time.sleep(1)
            add("after cp -r, run 3", cpu_ms([binary, "-c", copy, cube]))
            add("settled", cpu_ms([binary, "-c", settled[name], cube]))
            built = f"{work}/built-{name}"
            build_tables(binary, built)
            add("after --build-tables", cpu_ms([binary, "-c", built, cube]))

    base = statistics.median(figures["baseline"])
    print(f"cube {cube}; {args.rounds} rounds; load average (1 min) "
          f"{min(loads):.1f} to {max(loads):.1f}")
    print(f"{'state':34} {'median ms':>9} {'ratio':>6}   (min to max ms)")
    for state, values in figures.items():
        median = statistics.median(values)
        print(f"{state:34} {median:9.2f} {base / median:6.2f}   "
              f"({min(values):.2f} to {max(values):.2f})")


if __name__ == "__main__":
    main()
