#!/usr/bin/env python3
"""The built page in headless Chromium, from a server on 127.0.0.1 (a free port; it stops with
the test):
- a script played through the page (?script=) ends on the lobby, and the page's screenshot shows
  what the native program's screenshot of the same script shows (coarsely: fonts and scaling may
  differ a little, an empty or black page may not);
- a profile value written in one page load is there after a reload;
- a stored profile that is not a database is kept aside, and the logo screen says so;
- a second tab on the same profile plays without saving and says so on the logo screen;
- after the first visit the page starts with its server gone (the service worker's copy);
- a new version on the server replaces that copy: the next visit still runs the old one and
  installs the new one behind it, which waits (both copies kept) rather than take over a page that
  runs the old one; the visit after that starts on the new one, offline too, and the old copy is
  gone.
    python3 tests/web/page_test.py WEB_DIR NATIVE_PNG SCRIPT_DIR
NATIVE_PNG is the native program's --screenshot of SCRIPT_DIR/lobby_fresh.txt at 720 x 1280."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_driver  # noqa: E402
import png  # noqa: E402

WIDTH, HEIGHT = 720, 1280
# Mean difference per channel of the coarse grids (0 to 255): the same lobby drawn by the two
# builds differs by 0.1 here; the logo screen differs from it by 19, a grown profile's lobby by 34.
MAX_DIFFERENCE = 12
MIN_SPREAD = 15


def serve(folder, port=0):
    here = os.path.dirname(os.path.abspath(__file__))
    server = subprocess.Popen([sys.executable, os.path.join(here, "serve.py"), folder, "--lifetime", "300",
                               "--port", str(port)], stdout=subprocess.PIPE, text=True)
    return server, int(server.stdout.readline())


def stop(server):
    server.terminate()
    server.wait()


# The offline copy: the names of the game's caches once one holds every file.
CACHED = ("navigator.serviceWorker.ready.then(function () { return caches.keys(); })"
          ".then(function (k) { return k.filter(function (n) { return n.indexOf('rimguard-') === 0; }); })"
          ".then(function (k) { return k.length && caches.open(k[0]).then(function (c) { return c.keys(); })"
          ".then(function (r) { return r.length >= 9 && k; }); })")


# Headless Chromium holds every service-worker update check until its own start-up is over, about
# a minute after it started (a new worker installs at once; only updates wait): the wait for the
# new version allows for that.
UPDATE_SECONDS = 180
NEXT_CACHE = "rimguard-next"
NEXT_MARK = '<meta name="rimguard-build" content="next">'
RUNS_NEXT = "document.querySelector('meta[name=rimguard-build]') !== null"
# The caches once a new version has installed and waits behind the running page.
WAITING = ("navigator.serviceWorker.getRegistration().then(function (r) { return r && r.waiting && caches.keys(); })"
           ".then(function (k) { return k && k.filter(function (n) { return n.indexOf('rimguard-') === 0; }).sort(); })")


def publish_next_version(site, cache):
    """What a new build does to the served folder: a worker under another cache name and a page
    that differs (here by a mark the test can see)."""
    with open(os.path.join(site, "sw.js")) as f:
        worker = f.read()
    with open(os.path.join(site, "sw.js"), "w") as f:
        f.write(worker.replace(cache, NEXT_CACHE))
    with open(os.path.join(site, "index.html")) as f:
        page = f.read()
    with open(os.path.join(site, "index.html"), "w") as f:
        f.write(page.replace("<head>", "<head>\n" + NEXT_MARK, 1))


def main():
    web_dir, native_png, script_dir = sys.argv[1:4]
    work = tempfile.mkdtemp(prefix="rimguard-page-test-")
    site = os.path.join(work, "site")
    shutil.copytree(web_dir, site)
    scripts = os.path.join(site, "scripts")
    os.mkdir(scripts)
    shutil.copy(os.path.join(script_dir, "lobby_fresh.txt"), scripts)
    with open(os.path.join(scripts, "write.txt"), "w") as f:
        f.write("set profile WEB_CHECK 4242\nframes 2\n")
    with open(os.path.join(scripts, "read.txt"), "w") as f:
        f.write("print profile WEB_CHECK\n")
    with open(os.path.join(scripts, "logo.txt"), "w") as f:
        f.write("wait 1.8\nprint visible NOTICE_PROFILE\n")
    with open(os.path.join(scripts, "notice.txt"), "w") as f:
        f.write("wait 1.8\nprint label NOTICE_PROFILE/LABEL_NOTICE\n")
    server, port = serve(site)
    base = "http://127.0.0.1:%d/index.html" % port
    failures, passed = [], 0
    page = page_driver.Page(WIDTH, HEIGHT)
    try:
        page.call("Emulation.setDeviceMetricsOverride",
                  {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False}, session=True)

        page.open(base + "?script=scripts/lobby_fresh.txt")
        page.wait_for("document.body.dataset.frames >= 30")
        shot = os.path.join(work, "page.png")
        page.screenshot(shot)
        page_cells, native_cells = png.cells(shot), png.cells(native_png)
        diff, spread = png.difference(page_cells, native_cells), png.spread(page_cells)
        print("lobby: the page differs from the native screenshot by %.1f (at most %d), spread %.1f (at least %d)"
              % (diff, MAX_DIFFERENCE, spread, MIN_SPREAD))
        if diff > MAX_DIFFERENCE or spread < MIN_SPREAD:
            kept = os.path.join(tempfile.gettempdir(), "rimguard-page-lobby.png")
            shutil.copy(shot, kept)
            failures.append("the page does not show the lobby (kept as %s)" % kept)
        else:
            passed += 1

        page.open(base + "?script=scripts/write.txt")
        page.wait_for("document.body.dataset.script === 'done' && document.body.dataset.frames >= 3")
        page.open(base + "?script=scripts/read.txt")
        output = page.wait_for("document.body.dataset.script === 'done' && "
                               "document.getElementById('output').textContent")
        print("reload: " + output.strip())
        if output.strip() != "profile WEB_CHECK = 4242":
            failures.append("the profile value written before the reload is gone: " + output.strip())
        else:
            passed += 1

        # The stored profile damaged behind the game's back, then a new visit.
        page.evaluate("new Promise(function (done) {"
                      "  ['profile.db-wal', 'profile.db-shm'].forEach(function (f) {"
                      "    try { FS.unlink('/profile/' + f); } catch (e) {} });"
                      "  FS.writeFile('/profile/profile.db', 'not a database');"
                      "  Module.rimguardFlush(function () { done(true); }); })")
        page.open(base + "?script=scripts/logo.txt")
        output = page.wait_for("document.body.dataset.script === 'done' && "
                               "document.getElementById('output').textContent")
        kept = page.evaluate("FS.readdir('/profile').filter(function (n) { return n.indexOf('profile.db.damaged-') === 0"
                             " && FS.readFile('/profile/' + n, {encoding: 'utf8'}) === 'not a database'; })")
        print("damaged: %s; kept aside as %s" % (output.strip(), kept))
        if output.strip() != "visible NOTICE_PROFILE = true" or not kept:
            failures.append("a damaged stored profile was not kept aside with the notice")
        else:
            passed += 1

        # Offline: the service worker holds this version; the server goes, the page still starts.
        first = page.wait_for(CACHED)
        stop(server)
        page.open(base)
        page.wait_for("document.body.dataset.frames >= 3")
        print("offline: the page started from the service worker's copy %s" % first)
        server, _ = serve(site, port)

        # A second tab while the first holds the profile.
        page.new_tab()
        page.open(base + "?script=scripts/notice.txt")
        output = page.wait_for("document.body.dataset.script === 'done' && "
                               "document.getElementById('output').textContent")
        print("second tab: " + output.strip())
        if "another tab" not in output and "다른 탭" not in output:  # the browser's language, or Korean
            failures.append("a second tab on the profile did not say that it does not save")
        else:
            passed += 1

        # A new version on the same address. The next visit runs the copy it has and installs the
        # new one behind it, which waits: a page never runs files of two versions. The visit after
        # that starts on the new one, offline, and the old cache goes.
        publish_next_version(site, first[0])
        page.open(base)
        page.wait_for("document.body.dataset.frames >= 3")
        stale = page.evaluate(RUNS_NEXT)
        try:
            waiting = page.wait_for(WAITING, UPDATE_SECONDS)
        except TimeoutError:
            waiting = None  # never seen waiting: it took over the running page at once
        stop(server)
        page.open(base)
        page.wait_for("document.body.dataset.frames >= 3")
        fresh = page.evaluate(RUNS_NEXT)
        after = page.wait_for(CACHED.replace("k.length &&", "k.length == 1 && k[0] == '%s' &&" % NEXT_CACHE))
        server, _ = serve(site, port)
        print("update: the visit after the new build ran the %s copy, with the caches %s while the new one"
              " waited; the next visit, offline, runs the %s one, and the caches are then %s"
              % ("new" if stale else "old", waiting, "new" if fresh else "old", after))
        if stale or not fresh or waiting != sorted([first[0], NEXT_CACHE]):
            failures.append("a new version did not wait behind the running page and replace the offline copy"
                            " at the next visit")
        else:
            passed += 1
    finally:
        page.close()
        stop(server)
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAILED: " + f)
    print("page: %d passed, %d failed" % (passed, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
