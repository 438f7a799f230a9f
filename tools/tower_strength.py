#!/usr/bin/env python3
"""How strong each tower is as the plain player of the autoplay uses it, and how far it lies from
the other towers of its rarity.

    python3 tools/tower_strength.py --reports DIR [--bin build-test/rimguard]  # tools/ladder_figures.py --out DIR
    python3 tools/tower_strength.py --profiles DIR [--bin build-test/rimguard] [--data DIR]
                                    [--seeds 1-20] [--jobs 6] [--out DIR] [--json FILE]

A tower's strength is the damage it dealt over all the battles, divided by the game seconds (at
x1) it sat in an equip slot, summed over the slots that held it (`tower_damage` and
`tower_seconds` of each battle in the autoplay's JSON reports). Its index is that rate over the
median rate of its rarity: 1.0 is the rarity's middle tower. --reports reads UNRANKED and every
mode's report from a folder of tools/ladder_figures.py; --profiles plays them first, UNRANKED on a
fresh profile and each mode from the profile DIR/campaign-MODE.db or DIR/c1-MODE.db (the unlock
profiles the first campaign of tools/ladder_figures.py saves), so a trial tower table (--data) is measured in
seconds without playing the campaign again. The modes and rarities are the program's own
(`rimguard --tables`).
"""
import argparse
import json
import math
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

from campaign_seeds import game_tables

MIN_SECONDS = 300  # game seconds a tower kind must be equipped in a mode to be measured there


def play(a, out, modes):
    auto = [a.bin, "--autoplay"] + (["--data", a.data] if a.data else [])
    for m in modes:
        cmd = auto + ["--mode", m, "--seeds", a.seeds, "--jobs", a.jobs, "--report", str(out / m.lower())]
        if m != modes[0]:  # the first mode is open on a fresh profile
            profile = Path(a.profiles) / ("campaign-%s.db" % m)
            if not profile.exists():  # the first campaign seed of tools/ladder_figures.py
                profile = Path(a.profiles) / ("c1-%s.db" % m)
            if not profile.exists():
                print("%-10s no unlock profile in %s" % (m, a.profiles))
                continue
            trial = out / ("unlock-%s.db" % m)  # the battles write to the file they start from
            trial.write_bytes(profile.read_bytes())
            cmd += ["--profile", str(trial)]
        done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if done.returncode not in (0, 1):
            sys.exit("failed (%d): %s\n%s" % (done.returncode, " ".join(cmd), done.stderr))


def battles_in(folder, modes):
    by_mode = {}
    for m in modes:
        f = folder / (m.lower() + "-plain.json")  # tools/ladder_figures.py names the player
        if not f.exists():
            f = folder / (m.lower() + ".json")
        if f.exists():
            by_mode[m] = json.loads(f.read_text())
    return by_mode


def rates(battles):
    """Per tower id: damage, equipped seconds and damage a second over `battles`."""
    damage, seconds = {}, {}
    for b in battles:
        if "tower_seconds" not in b:
            sys.exit("a report without tower_seconds: play it again with this build")
        for tid, d in b["tower_damage"].items():
            damage[tid] = damage.get(tid, 0.0) + d
        for tid, s in b["tower_seconds"].items():
            seconds[tid] = seconds.get(tid, 0.0) + s
    return {tid: {"damage": damage.get(tid, 0.0), "seconds": seconds.get(tid, 0.0),
                  "rate": damage.get(tid, 0.0) / seconds[tid] if seconds.get(tid, 0.0) >= MIN_SECONDS else None}
            for tid in sorted(set(damage) | set(seconds))}


def strengths(by_mode, rarities):
    """Per tower id: its index in each mode (its rate over its rarity's median rate there) and the
    geometric mean of those; per rarity and mode: the median rate."""
    towers, medians = {}, {}
    for m, battles in by_mode.items():
        rows = rates(battles)
        for r, name in enumerate(rarities):
            measured = {tid: v["rate"] for tid, v in rows.items() if int(tid[0]) == r and v["rate"] is not None}
            if len(measured) < 3:  # too few of the rarity held long enough to compare
                continue
            mid = statistics.median(measured.values())
            medians.setdefault(name, {})[m] = mid
            for tid, rate in measured.items():
                towers.setdefault(tid, {"rarity": name, "index": {}})["index"][m] = rate / mid
    for v in towers.values():
        v["mean"] = math.exp(statistics.mean(math.log(x) for x in v["index"].values()))
    return dict(sorted(towers.items())), medians


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--reports", help="a folder of tools/ladder_figures.py --out")
    ap.add_argument("--profiles", help="a folder holding the campaign's campaign-MODE.db")
    ap.add_argument("--bin", default="build-test/rimguard")
    ap.add_argument("--data")
    ap.add_argument("--seeds", default="1-20")
    ap.add_argument("--jobs", default="6")
    ap.add_argument("--out")
    ap.add_argument("--json", help="also write the figures here")
    a = ap.parse_args()
    if bool(a.reports) == bool(a.profiles):
        sys.exit("give either --reports DIR or --profiles DIR")
    tables = game_tables(a.bin)
    rarities = [r["name"] for r in tables["rarities"]]  # a tower id begins with its rarity's index
    if a.profiles:
        folder = Path(a.out or tempfile.mkdtemp(prefix="towers-"))
        folder.mkdir(parents=True, exist_ok=True)
        play(a, folder, [m["name"] for m in tables["modes"]])
    else:
        folder = Path(a.reports)
    by_mode = battles_in(folder, [m["name"] for m in tables["modes"]])
    if not by_mode:
        sys.exit("no reports in %s" % folder)
    towers, medians = strengths(by_mode, rarities)
    modes = list(by_mode)
    print("%d battles from %s; index = damage a second equipped over the rarity's median" %
          (sum(len(b) for b in by_mode.values()), folder))
    print("%-16s %5s " % ("tower", "mean") + " ".join("%5s" % m[:5] for m in modes))
    for tid, v in towers.items():
        print("%-16s %5.2f " % (tid, v["mean"]) +
              " ".join("%5.2f" % v["index"][m] if m in v["index"] else "%5s" % "-" for m in modes))
    print("median damage a second of each rarity, by mode:")
    for name in rarities:
        if name in medians:
            means = [v["mean"] for v in towers.values() if v["rarity"] == name]
            print("%-16s %5s " % (name, "") +
                  " ".join("%5.0f" % medians[name][m] if m in medians[name] else "%5s" % "-" for m in modes) +
                  "   index %.2f .. %.2f" % (min(means), max(means)))
    if a.json:
        Path(a.json).write_text(json.dumps({"towers": towers, "medians": medians}, indent=1) + "\n")


if __name__ == "__main__":
    main()
