#!/usr/bin/env python3
"""Measures the balance figures of data/README.md with the autoplay, and prints them.

    python3 tools/ladder_figures.py [--bin build-test/rimguard] [--data DIR] [--out DIR]
                                    [--jobs 6] [--battles 250] [--seeds 1-20] [--skip-modes]

It plays, one after the other: UNRANKED on a fresh profile over the seeds; the campaign of
--battles battles on one profile; then every mode from IRON up over the seeds, each from the
profile the campaign saved when it first opened that mode. The reports stay in --out (a fresh
temporary folder by default). --data passes a trial data folder to every run.
"""
import argparse
import json
import subprocess
import sys
import tempfile
from pathlib import Path

from campaign_seeds import MODES, over_three_times, steps_of


def run(cmd):
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode not in (0, 1):
        sys.exit("failed (%d): %s\n%s" % (done.returncode, " ".join(cmd), done.stderr))
    return done.stdout


def lost_from_full(b):
    """A battle lost in one round from a base at 100 or more."""
    if b["cleared"]:
        return False
    before = b["hp_after_round"]
    return len(before) == b["round"] - 1 and len(before) > 0 and before[-1] >= 100


def battles_summary(battles, late_after):
    n = len(battles)
    cleared = sum(b["cleared"] for b in battles)
    lost = sorted(b["round"] for b in battles if not b["cleared"])
    late = sum(b["lowest_round"] > late_after for b in battles)
    falls = sum(lost_from_full(b) for b in battles)
    minutes = sum(b["game_sec_x1"] for b in battles) / max(1, n) / 60
    return {"battles": n, "cleared": cleared, "earliest_loss": lost[0] if lost else None,
            "losses": lost, "late_low": late, "late_after": late_after, "one_round_falls": falls,
            "minutes_x1": round(minutes, 2)}


def line(name, s):
    return ("%-10s cleared %2d/%d, earliest loss %s, lowest point after round %d in %d, "
            "lost from 100 in one round %d, %.1f min at x1" %
            (name, s["cleared"], s["battles"], s["earliest_loss"] or "-", s["late_after"], s["late_low"],
             s["one_round_falls"], s["minutes_x1"]))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default="build-test/rimguard")
    ap.add_argument("--data")
    ap.add_argument("--out")
    ap.add_argument("--jobs", default="6")
    ap.add_argument("--battles", default="250")
    ap.add_argument("--seeds", default="1-20")
    ap.add_argument("--seed", default=None, help="the campaign's seed")
    ap.add_argument("--skip-modes", action="store_true", help="UNRANKED and the campaign only")
    a = ap.parse_args()
    out = Path(a.out or tempfile.mkdtemp(prefix="ladder-"))
    out.mkdir(parents=True, exist_ok=True)
    extra = ["--data", a.data] if a.data else []
    auto = [a.bin, "--autoplay"] + extra

    figures = {}
    run(auto + ["--mode", "UNRANKED", "--seeds", a.seeds, "--jobs", a.jobs, "--report", str(out / "unranked")])
    unranked = battles_summary(json.loads((out / "unranked.json").read_text()), 30)
    figures["UNRANKED"] = unranked
    print(line("UNRANKED", unranked), flush=True)

    campaign_cmd = auto + ["--campaign", a.battles, "--report", str(out / "campaign")]
    if a.seed:
        campaign_cmd += ["--seed", a.seed]
    run(campaign_cmd)
    campaign = json.loads((out / "campaign.json").read_text())
    first = [campaign["first_clear"][m] for m in MODES]
    steps = steps_of(first)
    broken = over_three_times(steps)
    figures["campaign"] = {"first_clear": first, "steps": steps, "over_three_times": broken}
    print("campaign   first clears %s, steps %s, more than 3x the step before: %s" %
          (first, steps, ", ".join(broken) or "none"), flush=True)

    if not a.skip_modes:
        for m in MODES[1:]:
            profile = out / ("campaign-%s.db" % m)
            if not profile.exists():
                print("%-10s never opened" % m)
                continue
            trial = out / ("unlock-%s.db" % m)  # the battles write to the file they start from
            trial.write_bytes(profile.read_bytes())
            run(auto + ["--mode", m, "--seeds", a.seeds, "--jobs", a.jobs, "--profile", str(trial),
                        "--report", str(out / m.lower())])
            s = battles_summary(json.loads((out / (m.lower() + ".json")).read_text()), 20)
            figures[m] = s
            print(line(m, s), flush=True)
    (out / "figures.json").write_text(json.dumps(figures, indent=1) + "\n")
    print("reports in %s" % out)


if __name__ == "__main__":
    main()
