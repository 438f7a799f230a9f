#!/usr/bin/env python3
"""The page's size and speed, in headless Chromium on this machine (see bench/README.md):
- the download: every file a first visit fetches, gzip -9 compressed as a server would send it;
- the first frame: milliseconds from the page's navigation to the first frame shown, over fresh
  browsers (no cache, no offline copy), median of --loads;
- the busy battle (bench/busy_battle.txt) in the page: --frames frames after the script, each
  one game step and one drawn frame, both timed on the page's thread; then played live, the
  intervals between the page's animation frames;
- beside it, the desktop build in the same run: --render-bench of the same script in a window of
  the same size (its drawing), when a native program is given.
    python3 bench/web_page_bench.py [--web out/web] [--native build-test/rimguard] [--loads 5]"""
import argparse
import gzip
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "web"))
import page_driver  # noqa: E402

FIRST_VISIT = ["index.html", "rimguard.js", "rimguard.wasm", "rimguard.data", "manifest.webmanifest",
               "icon.svg", "sw.js"]


def percentile(values, p):
    v = sorted(values)
    return v[min(len(v) - 1, int(len(v) * p))]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--web", default=os.path.join(here, "..", "out", "web"))
    ap.add_argument("--native", default="")
    ap.add_argument("--loads", type=int, default=5)
    ap.add_argument("--frames", type=int, default=600)
    ap.add_argument("--size", default="720x1280")
    args = ap.parse_args()
    width, height = (int(x) for x in args.size.split("x"))

    raw = packed = 0
    for name in FIRST_VISIT:
        with open(os.path.join(args.web, name), "rb") as f:
            data = f.read()
        raw += len(data)
        packed += len(gzip.compress(data, 9))
    print("download: %.2f MB compressed (gzip -9), %.2f MB as stored" % (packed / 1e6, raw / 1e6))

    work = tempfile.mkdtemp(prefix="rimguard-page-bench-")
    site = os.path.join(work, "site")
    shutil.copytree(args.web, site)
    os.mkdir(os.path.join(site, "scripts"))
    shutil.copy(os.path.join(here, "busy_battle.txt"), os.path.join(site, "scripts"))
    server = subprocess.Popen([sys.executable, os.path.join(here, "..", "tests", "web", "serve.py"), site,
                               "--lifetime", "900"], stdout=subprocess.PIPE, text=True)
    base = "http://127.0.0.1:%s/index.html" % server.stdout.readline().strip()
    try:
        firsts = []
        for _ in range(args.loads):
            page = page_driver.Page(width, height)
            try:
                page.call("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                          "deviceScaleFactor": 1, "mobile": False}, session=True)
                page.open(base)
                firsts.append(page.wait_for("Module.rimguardFirstFrame"))
            finally:
                page.close()
        print("first frame: median %.0f ms (%s)" % (statistics.median(firsts),
                                                     ", ".join("%.0f" % f for f in firsts)))

        page = page_driver.Page(width, height)
        try:
            page.call("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                      "deviceScaleFactor": 1, "mobile": False}, session=True)
            page.open(base + "?script=scripts/busy_battle.txt&bench=%d" % args.frames)
            bench = page.wait_for("Module.rimguardBench && Module.rimguardBench.done && Module.rimguardBench",
                                  timeout=300)
        finally:
            page.close()
        # The same battle played live: the intervals between the page's animation frames.
        page = page_driver.Page(width, height)
        try:
            page.call("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                      "deviceScaleFactor": 1, "mobile": False}, session=True)
            page.open(base + "?script=scripts/busy_battle.txt")
            page.wait_for("document.body.dataset.frames >= 10")
            intervals = page.evaluate(
                "new Promise(function (done) { var t = [], last = 0; function f(now) {"
                " if (last) t.push(now - last); last = now;"
                " if (t.length < %d) requestAnimationFrame(f); else done(t); } requestAnimationFrame(f); })"
                % min(args.frames, 300))
        finally:
            page.close()
        step, draw = bench["step"], bench["draw"]
        both = [a + b for a, b in zip(step, draw)]
        print("busy battle in the page, %dx%d, %d frames: game step median %.2f ms (p99 %.2f), "
              "drawing median %.2f ms (p99 %.2f), both median %.2f ms (p99 %.2f)"
              % (width, height, len(step), statistics.median(step), percentile(step, 0.99),
                 statistics.median(draw), percentile(draw, 0.99), statistics.median(both),
                 percentile(both, 0.99)))
        print("busy battle played live: animation frames every %.1f ms at the median (p99 %.1f)"
              % (statistics.median(intervals), percentile(intervals, 0.99)))
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)

    if args.native:
        cmd = [args.native, "--render-bench", "--script", os.path.join(here, "busy_battle.txt"), "--frames",
               str(args.frames), "--window", args.size, "--profile", os.path.join(work + "-native.db")]
        if not os.environ.get("DISPLAY") and shutil.which("xvfb-run"):
            cmd = ["xvfb-run", "-a", "-s", "-screen 0 1080x1920x24"] + cmd
        out = subprocess.run(cmd, capture_output=True, text=True).stdout
        m = re.search(r"render median ([0-9.]+) ms, p99 ([0-9.]+) ms", out)
        if m:
            print("busy battle on the desktop, same size: drawing median %s ms (p99 %s)" % m.groups())
        for suffix in ("", "-wal", "-shm"):
            try:
                os.remove(work + "-native.db" + suffix)
            except OSError:
                pass


if __name__ == "__main__":
    main()
