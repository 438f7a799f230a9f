#!/usr/bin/env python3
"""Load figures of rimguard-cloud, measured with wrk (Debian's package) and a few plain sockets.

    bench/cloud_load.py BUILD_DIR [--store sqlite|postgresql|both] [--seconds N]

For each store: wrk with bench/wrk/{get,put,mix}.lua at 64 and 512 keep-alive connections
(requests a second, p50 and p99), on SQLite with one server and on PostgreSQL with two servers
(a wrk each, half the connections each, figures summed); the server's resident memory under
1,000 idle connections; the latency of a probe GET while 500 slow clients hold connections
(a byte a second each); and kill -9 of a server during PUT bursts, counting acknowledged writes
that are missing afterwards. PostgreSQL is a cluster of its own, made with initdb in a temporary
folder (as 'nobody' when run as root), on a socket in that folder.
"""
import argparse
import os
import pwd
import re
import resource
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
INFO = ('{"_NAME":"bench","_LEVEL":20,"_EXP":3,"_DIAMOND":900,"_TICKET":40,"_DAMAGE":123456,'
        '"_UPGRADE_NORMAL":1,"_UPGRADE_MAGIC":2,"_UPGRADE_RARE":3,"_UPGRADE_UNIQUE":4,"_UPGRADE_EPIC":5,'
        '"_CLEAR_UNRANKED":6,"_CLEAR_IRON":5,"_CLEAR_BRONZE":4,"_CLEAR_SILVER":3,"_CLEAR_GOLD":2,'
        '"_CLEAR_PLATINUM":1,"_CLEAR_DIAMOND":0,"_CLEAR_MASTER":0,"_CLEAR_CHALLENGER":0}')


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


class Server:
    def __init__(self, binary, db, threads=4):
        self.port = free_port()
        self.proc = subprocess.Popen([binary, "--port", str(self.port), "--db", db, "--threads", str(threads)],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.proc.stdout.readline()
        if "serving" not in line:
            raise SystemExit("rimguard-cloud did not start: " + line)

    def rss_kib(self):
        with open(f"/proc/{self.proc.pid}/status") as f:
            return int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))

    def stop(self, sig=signal.SIGTERM):
        self.proc.send_signal(sig)
        self.proc.wait()


def request(port, method, path, body=None, sock=None):
    """One HTTP/1.1 request on a new connection; (status, body)."""
    s = sock or socket.create_connection(("127.0.0.1", port), timeout=5)
    data = body.encode() if body else b""
    s.sendall(f"{method} {path} HTTP/1.1\r\nHost: x\r\nContent-Length: {len(data)}\r\nConnection: close\r\n\r\n"
              .encode() + data)
    got = b""
    while True:
        chunk = s.recv(65536)
        if not chunk:
            break
        got += chunk
    s.close()
    head, _, rest = got.partition(b"\r\n\r\n")
    return int(head.split()[1]), rest.decode()


class Postgres:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="rgpg-bench-")
        bins = [d for d in os.listdir("/usr/lib/postgresql")] if os.path.isdir("/usr/lib/postgresql") else []
        if not bins:
            raise SystemExit("PostgreSQL is not installed (tools/setup-debian.sh installs it)")
        self.bin = f"/usr/lib/postgresql/{sorted(bins)[-1]}/bin"
        self.user = None
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chown(self.dir, nobody.pw_uid, nobody.pw_gid)
            self.user = nobody
        data = os.path.join(self.dir, "data")
        self._run([f"{self.bin}/initdb", "-D", data, "-U", "cloud", "--auth=trust", "-E", "UTF8", "--no-sync"])
        log = open(os.path.join(self.dir, "server.log"), "w") if self.user is None else subprocess.DEVNULL
        self.proc = subprocess.Popen([f"{self.bin}/postgres", "-D", data, "-k", self.dir, "-c", "listen_addresses=",
                                      "-c", "max_connections=100", "-p", "5432"],
                                     stdout=subprocess.DEVNULL, stderr=log, preexec_fn=self._drop)
        for _ in range(3000):
            if os.path.exists(os.path.join(self.dir, ".s.PGSQL.5432")):
                break
            time.sleep(0.01)
        time.sleep(0.2)
        self.address = f"postgresql://cloud@/postgres?host={self.dir}&port=5432"

    def _drop(self):
        if self.user:
            os.setgroups([])
            os.setgid(self.user.pw_gid)
            os.setuid(self.user.pw_uid)

    def _run(self, args):
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=self._drop)

    def stop(self):
        self.proc.send_signal(signal.SIGINT)
        self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def wrk(ports, script, connections, seconds):
    """Runs one wrk a server at once; (requests a second summed, p50 ms, p99 ms: the worst of them)."""
    procs = []
    for port in ports:
        c = connections // len(ports)
        procs.append(subprocess.Popen(["wrk", "-t", str(max(1, 4 // len(ports))), "-c", str(c), "-d", f"{seconds}s",
                                       "--latency", "-s", os.path.join(HERE, "wrk", script),
                                       f"http://127.0.0.1:{port}"], stdout=subprocess.PIPE, text=True))
    rps, p50, p99, errors = 0.0, 0.0, 0.0, 0
    for p in procs:
        out = p.communicate()[0]
        rps += float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
        p50 = max(p50, to_ms(re.search(r"\s50%\s+([\d.]+\w+)", out).group(1)))
        p99 = max(p99, to_ms(re.search(r"\s99%\s+([\d.]+\w+)", out).group(1)))
        m = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
        errors += int(m.group(1)) if m else 0
        m = re.search(r"Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+)", out)
        errors += sum(int(x) for x in m.groups()) if m else 0
    return rps, p50, p99, errors


def to_ms(text):
    value, unit = re.match(r"([\d.]+)(\w+)", text).groups()
    return float(value) * {"us": 0.001, "ms": 1.0, "s": 1000.0, "m": 60000.0}[unit]


def idle_memory(server):
    before = server.rss_kib()
    socks = [socket.create_connection(("127.0.0.1", server.port)) for _ in range(1000)]
    time.sleep(1.0)
    during = server.rss_kib()
    alive = request(server.port, "GET", "/USER/bench1.json")[0] == 200
    for s in socks:
        s.close()
    return before, during, alive


def slow_clients_probe(server, clients=500, seconds=8):
    stop = threading.Event()
    held = []

    def slow():
        while not stop.is_set():
            for i, s in enumerate(held):
                try:
                    s.send(b"[")
                except OSError:  # cut at its deadline: another takes its place
                    s.close()
                    held[i] = open_slow()
            stop.wait(1.0)

    def open_slow():
        s = socket.create_connection(("127.0.0.1", server.port))
        s.send(b"PUT /USER/slow.json HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n")
        return s

    for _ in range(clients):
        held.append(open_slow())
    t = threading.Thread(target=slow)
    t.start()
    times = []
    end = time.time() + seconds
    while time.time() < end:
        start = time.perf_counter()
        status, _ = request(server.port, "GET", "/USER/bench1.json")
        times.append((time.perf_counter() - start) * 1000)
        if status != 200:
            raise SystemExit("probe failed")
        time.sleep(0.05)
    stop.set()
    t.join()
    for s in held:
        s.close()
    times.sort()
    return statistics.median(times), times[int(len(times) * 0.99)], times[-1], len(times)


def kill_during_puts(binary, db, writers=16, seconds=2.0):
    """PUT bursts from several clients, kill -9 of the server, a new server on the same store:
    every value a 200 acknowledged must be there (or a later one of the same writer)."""
    server = Server(binary, db)
    acked = {}
    stop = threading.Event()

    def writer(w):
        n = 0
        while not stop.is_set():
            n += 1
            try:
                status, _ = request(server.port, "PUT", f"/USER/kill{w}/N.json", str(n))
            except (OSError, IndexError, ValueError):  # the server is gone: no answer, not acknowledged
                break
            if status == 200:
                acked[w] = n
    threads = [threading.Thread(target=writer, args=(w,)) for w in range(writers)]
    for t in threads:
        t.start()
    time.sleep(seconds)
    server.stop(signal.SIGKILL)
    stop.set()
    for t in threads:
        t.join()
    again = Server(binary, db)
    lost = 0
    for w, n in acked.items():
        _, body = request(again.port, "GET", f"/USER/kill{w}/N.json")
        if body == "null" or int(body) < n:
            lost += 1
    again.stop()
    return sum(acked.values()), lost


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--store", default="both", choices=["sqlite", "postgresql", "both"])
    ap.add_argument("--seconds", type=int, default=5)
    args = ap.parse_args()
    binary = os.path.join(args.build, "rimguard-cloud")
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    stores = ["sqlite", "postgresql"] if args.store == "both" else [args.store]
    for store in stores:
        tmp = tempfile.mkdtemp(prefix="rgcl-bench-")
        pg = Postgres() if store == "postgresql" else None
        db = pg.address if pg else os.path.join(tmp, "cloud.db")
        servers = [Server(binary, db) for _ in range(2 if pg else 1)]
        ports = [s.port for s in servers]
        for i in range(1000):
            request(ports[0], "PUT", f"/USER/bench{i}.json", '{"USER_INFO":' + INFO + '}')
        label = "PostgreSQL, two servers" if pg else "SQLite, one server"
        print(f"## {label} (--threads 4 each)")
        print("| load | connections | requests/s | p50 ms | p99 ms | errors |")
        print("|---|---|---|---|---|---|")
        for script in ["get.lua", "put.lua", "mix.lua"]:
            for c in [64, 512]:
                rps, p50, p99, errors = wrk(ports, script, c, args.seconds)
                print(f"| {script[:-4].upper()} | {c} | {rps:,.0f} | {p50:.2f} | {p99:.2f} | {errors} |", flush=True)
        before, during, alive = idle_memory(servers[0])
        print(f"memory: {before / 1024:.1f} MiB resident, {during / 1024:.1f} MiB with 1,000 idle connections"
              f" (a GET beside them {'answered' if alive else 'FAILED'})")
        p50, p99, worst, n = slow_clients_probe(servers[0])
        print(f"probe GET under 500 slow clients: p50 {p50:.2f} ms, p99 {p99:.2f} ms, worst {worst:.2f} ms ({n} probes)")
        for s in servers:
            s.stop()
        acked, lost = kill_during_puts(binary, db)
        print(f"kill -9 during PUT bursts: {acked} writes acknowledged, {lost} writers missing their last acknowledged write")
        print()
        if pg:
            pg.stop()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
