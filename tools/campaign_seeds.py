#!/usr/bin/env python3
"""Plays the campaign on several seeds at once and prints each seed's ladder, the medians and the
campaign's figures of data/README.md.

    python3 tools/campaign_seeds.py [--bin build-test/rimguard] [--data DIR] [--seeds 1-20]
                                    [--battles 200] [--jobs 5] [--out DIR] [--step-back N]

Each seed is one `rimguard --autoplay --campaign N --seed S` process; the reports stay in --out
(a fresh temporary folder by default). A step is the number of battles from one mode's first
clear to the next one's. The ladder's modes are the program's own (`rimguard --tables`).
"""
import argparse
import json
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path



def game_tables(binary):
    """The game's mode and rarity tables as the program prints them (`rimguard --tables`): the
    tools read them there, so a mode or rarity is listed in the game's sources only."""
    done = subprocess.run([binary, "--tables"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit("%s --tables failed (%d): %s" % (binary, done.returncode, done.stderr.strip()))
    return json.loads(done.stdout)


def mode_names(binary):
    """The mode names in the ladder's order (UNRANKED .. CHALLENGER)."""
    return [m["name"] for m in game_tables(binary)["modes"]]


def steps_of(first_clear):
    """Battles from each first clear to the next, up to the first mode never cleared."""
    steps, before = [], 0
    for f in first_clear:
        if f <= 0:
            break
        steps.append(f - before)
        before = f
    return steps


def run_campaigns(binary, extra, seeds, battles, jobs, out, reuse=False):
    """One campaign a seed, `jobs` at once; the JSON report of each seed (with `reuse`, a report
    already in `out` is read instead of played again)."""
    running, reports = {}, {}
    pending = []
    for s in seeds:
        done = out / ("c%d.json" % s)
        if reuse and done.exists():
            reports[s] = json.loads(done.read_text())
        else:
            pending.append(s)
    while pending or running:
        while pending and len(running) < jobs:
            s = pending.pop(0)
            cmd = [binary, "--autoplay"] + extra + ["--campaign", str(battles), "--seed", str(s),
                                                    "--report", str(out / ("c%d" % s))]
            running[s] = subprocess.Popen(cmd, stdout=open(out / ("c%d.log" % s), "w"), stderr=subprocess.STDOUT)
        s, p = next(iter(running.items()))
        if p.wait() not in (0, 1):
            sys.exit("seed %d failed; see %s" % (s, out / ("c%d.log" % s)))
        del running[s]
        reports[s] = json.loads((out / ("c%d.json" % s)).read_text())
    return reports


def campaign_figures(reports, seeds, modes):
    """The campaign's figures over the seeds: in how many every mode was cleared, the battles of
    the first clear of the top mode, each seed's longest run of losses, the x1 minutes a battle."""
    firsts = [reports[s]["first_clear"][modes[-1]] for s in seeds]
    minutes = [b["game_sec_x1"] / 60 for s in seeds for b in reports[s]["battles"]]
    return {"every_mode_cleared": sum(all(reports[s]["first_clear"][m] > 0 for m in modes) for s in seeds),
            "seeds": len(seeds), "first_challenger": sorted(f for f in firsts if f > 0),
            "longest_losses": [reports[s]["longest_losses"] for s in seeds],
            "minutes_x1": round(statistics.mean(minutes), 2)}


def campaign_line(f, modes):
    done, runs = f["first_challenger"], f["longest_losses"]
    return ("campaign   every mode cleared in %d of %d seeds; first %s clear in battles %s (median %s); "
            "longest run of losses median %g, most %d; %.1f min a battle at x1" %
            (f["every_mode_cleared"], f["seeds"], modes[-1], "%d..%d" % (done[0], done[-1]) if done else "-",
             "%g" % statistics.median(done) if done else "-", statistics.median(runs), max(runs),
             f["minutes_x1"]))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default="build-test/rimguard")
    ap.add_argument("--data")
    ap.add_argument("--seeds", default="1-20")
    ap.add_argument("--battles", default="200")
    ap.add_argument("--jobs", type=int, default=5)
    ap.add_argument("--out")
    ap.add_argument("--step-back", help="the campaign's player steps back after this many losses in a row "
                    "(the program's default 5; 0 never)")
    a = ap.parse_args()
    out = Path(a.out or tempfile.mkdtemp(prefix="campaigns-"))
    out.mkdir(parents=True, exist_ok=True)
    lo, hi = (int(x) for x in a.seeds.split("-"))
    seeds = list(range(lo, hi + 1))
    extra = (["--data", a.data] if a.data else []) + (["--step-back", a.step_back] if a.step_back else [])
    modes = mode_names(a.bin)
    reports = run_campaigns(a.bin, extra, seeds, a.battles, a.jobs, out)
    ladders = {s: [reports[s]["first_clear"][m] for m in modes] for s in seeds}

    all_steps = []
    for s in seeds:
        steps = steps_of(ladders[s])
        all_steps.append(steps)
        done = ladders[s][-1]
        print("seed %2d: steps %-28s %s %s, longest run of losses %d" % (
            s, ",".join(map(str, steps)), modes[-1], done if done > 0 else "not cleared",
            reports[s]["longest_losses"]))
    full = [st for st in all_steps if len(st) == len(modes)]
    if full:
        medians = [statistics.median(st[k] for st in full) for k in range(len(modes))]
        print("medians: " + ", ".join("%g" % m for m in medians))
    print(campaign_line(campaign_figures(reports, seeds, modes), modes))
    print("reports in %s" % out)


if __name__ == "__main__":
    main()
