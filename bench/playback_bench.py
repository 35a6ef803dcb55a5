#!/usr/bin/env python3
"""Playback cost: the program showing twelve animated GIFs in its grid and a thirteenth in its preview for
20 s, against Debian's chromium showing the same thirteen GIFs in boxes placed alike, under the same X server.
Rounds alternate program, chromium, program, chromium ...; each round waits until all thirteen boxes are seen
animating (two screenshots some frames apart differ inside each box), then measures CPU time (utime + stime
of the whole process tree, exited children included) over 20 s and peak PSS (smaps_rollup summed over the
tree, sampled). Prints both median ratios and ends with the two row lines.
It runs in a network namespace of its own when it can, so the fixed ports 19730 and 19731 are its own.
PSS divides library pages among the processes that map them: other Qt programs running lower the program's
figure, so the note line counts them."""
import argparse
import os
import shutil
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import time

HERE = "@PLAYBACK_SOURCE_DIR@"
if HERE.startswith("@"):
    HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import playback_server  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")
WINDOW = playback_server.WINDOW
CHROMIUM_FLAGS = ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--no-default-browser-check",
                  "--password-store=basic"]


def log(*args):
    print(*args, flush=True)


def check_tools():
    """A benchmark installs nothing: scripts/setup bench brings what it needs."""
    missing = [tool for tool in ("chromium", "xdotool", "xwd") if shutil.which(tool) is None]
    if missing:
        sys.exit("playback bench: missing " + " ".join(missing) + " (scripts/setup bench installs them)")


def port_free(port):
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) != 0


# --- the process tree -------------------------------------------------------------------------------

def read_stat(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            text = f.read()
    except OSError:
        return None
    fields = text[text.rindex(")") + 2:].split()
    # fields[0] is the state (field 3); utime is field 14, starttime field 22.
    return {"ppid": int(fields[1]), "cpu": sum(int(v) for v in fields[11:15]), "start": int(fields[19])}


def tree(root):
    stats = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            s = read_stat(int(name))
            if s:
                stats[int(name)] = s
    members, frontier = set(), [root]
    while frontier:
        pid = frontier.pop()
        if pid in stats and pid not in members:
            members.add(pid)
            frontier += [p for p, s in stats.items() if s["ppid"] == pid]
    return {(pid, stats[pid]["start"]): stats[pid]["cpu"] for pid in members}


def tree_cpu_seconds(before, after):
    """CPU spent between two snapshots: processes seen in both count their growth; new ones count whole.
    Children that exited meanwhile were reaped by a member, whose cutime/cstime then holds them."""
    return sum(cpu - before.get(key, 0) for key, cpu in after.items()) / TICK


def tree_pss_kib(root):
    """PSS of the tree, and the part of it that is anonymous memory (what no library file shares)."""
    total = anon = 0
    for pid, _ in tree(root):
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
                    elif line.startswith("Pss_Anon:"):
                        anon += int(line.split()[1])
        except OSError:
            pass
    return total, anon


def other_qt_processes():
    count = 0
    for name in os.listdir("/proc"):
        if name.isdigit() and int(name) != os.getpid():
            try:
                with open(f"/proc/{name}/maps") as f:
                    count += "libQt6Core" in f.read()
            except OSError:
                pass
    return count


# --- the screen ------------------------------------------------------------------------------------

def screenshot():
    data = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True).stdout
    header = struct.unpack(">25I", data[:100])
    width, height, bpp, stride, ncolors = header[4], header[5], header[11], header[12], header[19]
    return data[header[0] + ncolors * 12:], stride, bpp // 8, width, height


def boxes_on_screen(origin):
    return [(origin[0] + x, origin[1] + y, w, h) for x, y, w, h in playback_server.grid_boxes()]


def boxes_changing(origin, gap=0.35):
    """The boxes whose pixels differ between two screenshots some frames apart."""
    a = screenshot()
    time.sleep(gap)
    b = screenshot()
    changing = []
    for x, y, w, h in boxes_on_screen(origin):
        rows = [(r * a[1] + x * a[2], r * a[1] + (x + w) * a[2]) for r in range(y, y + h)]
        if any(a[0][s:e] != b[0][s:e] for s, e in rows):
            changing.append((x, y))
    return changing


def wait_all_animating(origin, proc, limit=60):
    deadline = time.time() + limit
    count = 0
    while time.time() < deadline:
        if proc.poll() is not None:
            raise RuntimeError("the program under test ended")
        count = len(boxes_changing(origin))
        if count == 13:
            return
        time.sleep(0.5)
    raise RuntimeError(f"only {count} of 13 boxes seen animating")


# --- one round -------------------------------------------------------------------------------------

def measure(proc, origin, seconds):
    wait_all_animating(origin, proc)
    before = tree(proc.pid)
    start = time.time()
    peak = peak_anon = 0
    while time.time() - start < seconds:
        pss, anon = tree_pss_kib(proc.pid)
        peak, peak_anon = max(peak, pss), max(peak_anon, anon)
        time.sleep(0.5)
    cpu = tree_cpu_seconds(before, tree(proc.pid))
    still = len(boxes_changing(origin))
    if still != 13:
        raise RuntimeError(f"only {still} of 13 boxes still animating at the end")
    return cpu, peak, peak_anon


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def window_origin(name, proc, limit=30):
    deadline = time.time() + limit
    while time.time() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                               capture_output=True, text=True).stdout.split()
        for wid in found:
            geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid],
                                      capture_output=True, text=True).stdout
            values = dict(line.split("=") for line in geometry.split())
            if int(values["WIDTH"]) >= 1000:
                return int(values["X"]), int(values["Y"])
        if proc.poll() is not None:
            raise RuntimeError(f"{name} ended before its window showed")
        time.sleep(0.3)
    raise RuntimeError(f"no window {name}")


def run_program(program, seconds):
    with tempfile.TemporaryDirectory(prefix="velmora-playback-") as data:
        env = dict(os.environ, XDG_DATA_HOME=data)
        proc = subprocess.Popen([program], env=env, cwd=data, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        try:
            origin = window_origin("Velmora", proc)
            first = boxes_on_screen(origin)[0]
            # The preview plays the picture of the first grid box once it is pressed; wait for the grid.
            wait_grid = time.time() + 60
            while len(boxes_changing(origin)) < 12 and time.time() < wait_grid:
                time.sleep(0.3)
            subprocess.run(["xdotool", "mousemove", str(first[0] + 90), str(first[1] + 90), "click", "1"],
                           check=True)
            subprocess.run(["xdotool", "mousemove", "1270", "790"], check=True)
            return measure(proc, origin, seconds)
        finally:
            stop(proc)


def run_chromium(list_port, seconds):
    # Full screen, so the page's boxes stand on the screen exactly where the program's do.
    with tempfile.TemporaryDirectory(prefix="velmora-chromium-") as profile:
        proc = subprocess.Popen(
            ["chromium", *CHROMIUM_FLAGS, f"--user-data-dir={profile}", "--kiosk",
             f"http://127.0.0.1:{list_port}/page.html"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            return measure(proc, WINDOW, seconds)
        finally:
            try:
                os.killpg(proc.pid, 15)
            except ProcessLookupError:
                pass
            stop(proc)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", default=os.environ.get("VELMORA_PROGRAM", "@VELMORA_PROGRAM@"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=20)
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("playback bench: needs a display (scripts/bench gives it an Xvfb)")
    check_tools()
    isolated = os.environ.get("PLAYBACK_BENCH_ISOLATED") == "1"
    if not isolated and subprocess.run(["unshare", "--net", "true"], capture_output=True).returncode == 0:
        # A network of its own: the fixed ports 19730 and 19731 may be taken by another run of a server.
        env = dict(os.environ, PLAYBACK_BENCH_ISOLATED="1")
        command = "ip link set lo up 2>/dev/null; exec \"$0\" \"$@\""
        os.execvpe("unshare", ["unshare", "--net", "sh", "-c", command, sys.executable, *sys.argv], env)
    for port in (19730, 19731):
        while not port_free(port):
            log(f"port {port} is in use; waiting")
            time.sleep(5)
    others = other_qt_processes()
    if others:
        log(f"note: {others} other Qt process(es) running; the program's PSS shares library pages with them")

    server = subprocess.Popen([sys.executable, os.path.join(HERE, "playback_server.py")],
                              stdout=subprocess.PIPE, text=True)
    try:
        server.stdout.readline()
        program, chromium = [], []
        for n in range(args.rounds):
            program.append(run_program(args.program, args.seconds))
            log(f"round {n + 1} program:  cpu {program[-1][0]:.2f} s  peak pss {program[-1][1] / 1024:.1f} MiB"
                f"  (anonymous {program[-1][2] / 1024:.1f} MiB)")
            chromium.append(run_chromium(19731, args.seconds))
            log(f"round {n + 1} chromium: cpu {chromium[-1][0]:.2f} s  peak pss {chromium[-1][1] / 1024:.1f} MiB"
                f"  (anonymous {chromium[-1][2] / 1024:.1f} MiB)")
    finally:
        stop(server)

    rows = []
    for name, index, goal in (("playback-cpu", 0, 0.25), ("playback-pss", 1, 0.1)):
        ours = statistics.median(r[index] for r in program)
        peer = statistics.median(r[index] for r in chromium)
        ratio = ours / peer
        unit = "s" if index == 0 else "KiB"
        log(f"{name}: program {ours:.2f} {unit}, chromium {peer:.2f} {unit}, ratio {ratio:.3f}")
        rows.append(f"row {name} {ratio:.2f} ≤{goal:g} {'met' if ratio <= goal else 'short'}")
    for row in rows:
        log(row)


if __name__ == "__main__":
    main()
