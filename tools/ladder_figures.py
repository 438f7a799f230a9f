#!/usr/bin/env python3
"""Measures the balance figures of data/README.md with the autoplay, and prints them.

    python3 tools/ladder_figures.py [--bin build-test/rimguard] [--data DIR] [--out DIR]
                                    [--jobs 5] [--battles 250] [--seeds 1-20]
                                    [--campaign-seeds 1-20] [--step-back N] [--skip-modes] [--reuse]
                                    [--campaigns-from DIR]

It plays, one after the other: UNRANKED on a fresh profile over the seeds, by the plain, the
novice and the careless player; the campaign of --battles battles (plain player) on every seed of
--campaign-seeds, --jobs at once; then every mode from IRON up over the seeds by each player,
each from the profile the first campaign saved when it first opened that mode. The reports stay
in --out (a fresh temporary folder by default). --data passes a trial data folder to every run;
--reuse reads the reports already in --out instead of playing them again (a run cut short).
--campaigns-from DIR takes the campaigns' reports and unlock profiles from an earlier run's --out
instead of playing them, so a trial table is measured on the same unlock profiles as before.
"""
import argparse
import json
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

from campaign_seeds import campaign_figures, campaign_line, mode_names, run_campaigns, steps_of

PLAYERS = ["plain", "novice", "careless"]


def run(cmd):
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode not in (0, 1):
        sys.exit("failed (%d): %s\n%s" % (done.returncode, " ".join(cmd), done.stderr))
    return done.stdout


def start_share(b):
    """The base at the start of the losing round, as a share of its full hit points."""
    before = b["hp_after_round"]
    return (before[-1] if before else b.get("hp_max", 100)) / b.get("hp_max", 100)


def lowest(b):
    lows = b.get("hp_low_by_round") or [b["lowest_hp"]]
    return min(lows) / b.get("hp_max", 100)


def battles_summary(battles):
    n = len(battles)
    clears = [b for b in battles if b["cleared"]]
    losses = [b for b in battles if not b["cleared"]]
    lost = sorted(b["round"] for b in losses)
    return {
        "battles": n,
        "cleared": len(clears),
        "losses": lost,
        "earliest_loss": lost[0] if lost else None,
        "clears_below_60": sum(lowest(b) < 0.6 for b in clears),
        "losses_from_80": sum(start_share(b) >= 0.8 for b in losses),
        "late_low": sum(b["lowest_round"] > 30 for b in battles),
        "first_threat": sum(min(b.get("hp_low_by_round", [100])[4:15] or [100]) < 0.9 * b.get("hp_max", 100)
                            for b in battles),
        "minutes_x1": round(sum(b["game_sec_x1"] for b in battles) / max(1, n) / 60, 2),
    }


def line(name, player, s):
    return ("%-10s %-8s cleared %2d/%d (lowest below 60 %% in %d), losses %s, a loss begun at 80 %%+ %d, "
            "lowest after round 30 in %d, below 90 %% in rounds 5-15 in %d, %.1f min at x1" %
            (name, player, s["cleared"], s["battles"], s["clears_below_60"], s["losses"] or "none",
             s["losses_from_80"], s["late_low"], s["first_threat"], s["minutes_x1"]))


def autoplay(auto, mode, player, seeds, jobs, report, profile=None, reuse=False):
    done = Path(str(report) + ".json")
    if reuse and done.exists():
        return battles_summary(json.loads(done.read_text()))
    cmd = auto + ["--mode", mode, "--player", player, "--seeds", seeds, "--jobs", jobs, "--report", str(report)]
    if profile:
        cmd += ["--profile", str(profile)]
    run(cmd)
    return battles_summary(json.loads(Path(str(report) + ".json").read_text()))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default="build-test/rimguard")
    ap.add_argument("--data")
    ap.add_argument("--out")
    ap.add_argument("--jobs", default="5")
    ap.add_argument("--battles", default="250")
    ap.add_argument("--seeds", default="1-20")
    ap.add_argument("--campaign-seeds", default="1-20")
    ap.add_argument("--step-back", help="the campaign's player steps back after this many losses in a row "
                    "(the program's default 5; 0 never)")
    ap.add_argument("--skip-modes", action="store_true", help="UNRANKED and the campaigns only")
    ap.add_argument("--reuse", action="store_true", help="read the reports already in --out")
    ap.add_argument("--campaigns-from", help="the campaigns' reports and profiles of an earlier --out")
    a = ap.parse_args()
    out = Path(a.out or tempfile.mkdtemp(prefix="ladder-"))
    out.mkdir(parents=True, exist_ok=True)
    extra = ["--data", a.data] if a.data else []
    auto = [a.bin, "--autoplay"] + extra
    modes = mode_names(a.bin)
    first_mode = modes[0]  # open from the start: played on a fresh profile

    figures = {}
    for p in PLAYERS:
        s = autoplay(auto, first_mode, p, a.seeds, a.jobs, out / (first_mode.lower() + "-" + p), reuse=a.reuse)
        figures[first_mode + " " + p] = s
        print(line(first_mode, p, s), flush=True)

    lo, _, hi = a.campaign_seeds.partition("-")
    seeds = list(range(int(lo), int(hi or lo) + 1))
    step_back = ["--step-back", a.step_back] if a.step_back else []
    campaigns = Path(a.campaigns_from) if a.campaigns_from else out
    for s in seeds if a.campaigns_from else []:
        if not (campaigns / ("c%d.json" % s)).exists():
            sys.exit("no campaign report %s" % (campaigns / ("c%d.json" % s)))
    reports = run_campaigns(a.bin, extra + step_back, seeds, a.battles, int(a.jobs), campaigns,
                            a.reuse or bool(a.campaigns_from))
    for s in seeds:
        r = reports[s]
        print("campaign seed %2d: steps %s, longest run of losses %d (nothing gained in %d in a row)" %
              (s, ",".join(map(str, steps_of([r["first_clear"][m] for m in modes]))), r["longest_losses"],
               r["longest_nothing_gained"]))
    figures["campaign"] = campaign_figures(reports, seeds, modes)
    print(campaign_line(figures["campaign"], modes), flush=True)

    if not a.skip_modes:
        # The unlock profiles of the first campaign seed.
        first_seed = campaigns / ("c%d" % seeds[0])
        losses = from_80 = 0
        for m in modes[1:]:
            profile = Path(str(first_seed) + "-%s.db" % m)
            if not profile.exists():
                print("%-10s never opened" % m)
                continue
            for p in PLAYERS:
                trial = out / ("unlock-%s-%s.db" % (m, p))  # the battles write to the file they start from
                report = out / ("%s-%s" % (m.lower(), p))
                if not (a.reuse and Path(str(report) + ".json").exists()):
                    trial.write_bytes(profile.read_bytes())
                s = autoplay(auto, m, p, a.seeds, a.jobs, report, trial, a.reuse)
                figures["%s %s" % (m, p)] = s
                losses += len(s["losses"])
                from_80 += s["losses_from_80"]
                print(line(m, p, s), flush=True)
        for p in PLAYERS:
            s = figures[first_mode + " " + p]
            losses += len(s["losses"])
            from_80 += s["losses_from_80"]
        figures["losses_from_80"] = [from_80, losses]
        print("every mode and player: %d of %d losses began their losing round at 80 %%+ of the base" %
              (from_80, losses))
    (out / "figures.json").write_text(json.dumps(figures, indent=1) + "\n")
    print("reports in %s" % out)


if __name__ == "__main__":
    main()
