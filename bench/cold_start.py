#!/usr/bin/env python3
"""Cold start to the game's first frame: each program given is started on a fresh profile file in a
window (DISPLAY, else a private Xvfb), without a sound device and with SDL's dummy audio driver,
the programs and the two cases taking turns; bench/first_frame.c, preloaded, ends each run at the
first game frame. Prints the median wall and CPU times of each and the load average.

    python3 bench/cold_start.py [--runs 9] [--cpus 11,12] build-rel/rimguard [OTHER_BUILD ...]
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("programs", nargs="+")
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--cpus", default="", help="taskset's list of cores for the runs (default: any)")
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="rimguard-cold-")
    xvfb = None
    try:
        lib = os.path.join(work, "first_frame.so")
        subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", lib, os.path.join(HERE, "first_frame.c"), "-ldl"],
                       check=True)
        env = dict(os.environ)
        if not env.get("DISPLAY"):
            display = ":%d" % (200 + os.getpid() % 500)
            xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1080x1920x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            env["DISPLAY"] = display
            time.sleep(1.0)
        env["LD_PRELOAD"] = lib
        results = {}
        loads = []
        for _ in range(args.runs):
            loads.append(os.getloadavg()[0])
            for program in args.programs:
                for audio in ("no device", "dummy audio"):
                    run_env = dict(env)
                    if audio == "dummy audio":
                        run_env["SDL_AUDIODRIVER"] = "dummy"
                    profile = os.path.join(work, "profile.db")
                    for suffix in ("", "-wal", "-shm", ".lock"):
                        if os.path.exists(profile + suffix):
                            os.remove(profile + suffix)
                    cmd = [program, "--profile", profile]
                    if args.cpus:
                        cmd = ["taskset", "-c", args.cpus] + cmd
                    run_env["FIRST_FRAME_T0"] = str(time.monotonic_ns())
                    out = subprocess.run(cmd, env=run_env, capture_output=True, text=True, timeout=60)
                    m = re.search(r"first frame ([\d.]+) ms, CPU ([\d.]+) ms", out.stderr)
                    if not m:
                        sys.exit("no first frame from %s:\n%s" % (program, out.stderr[-2000:]))
                    results.setdefault((program, audio), []).append((float(m.group(1)), float(m.group(2))))
        print("load average (1 min) during the runs: %.1f to %.1f" % (min(loads), max(loads)))
        for (program, audio), runs in results.items():
            wall = [w for w, _ in runs]
            cpu = [c for _, c in runs]
            print("%s, %s: first frame median %.1f ms (%.1f to %.1f), CPU median %.1f ms"
                  % (program, audio, statistics.median(wall), min(wall), max(wall), statistics.median(cpu)))
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
