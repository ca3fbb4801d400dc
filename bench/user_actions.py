#!/usr/bin/env python3
"""What the user waits for in the main program, timed from outside under a virtual display.

Each run starts the built program as a whole process under Xvfb with a fresh configuration and
the program's event trace (ZELVANE_EVENT_TRACE), then:
  window: from the process start to the end of the first paint of the main window;
  open:   the example dossier opened as from the recent list, to its window painted;
  enter:  a figure typed with real key events (XTest) into an input cell of the history, and
          Enter, to the last repaint of a sheet that follows (everything the program does after
          the key: recalculation, idle-time steps, timers);
  cpu:    the CPU time the program used for all three (less moved by a busy machine).
Several programs are run in turn in each round (old and new binaries in the same minute); the
medians are printed per program.

  bench/user_actions.py [--runs N] [--kind K] [--cold] [--display N] [program ...]
program: build/program/Zelvane7 by default. --cold: the page cache is dropped before each start
(needs root). Needs Xvfb and the X test extension's library (libXtst.so.6).
"""
import argparse
import ctypes
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GRID = "TGridPane"


def now_us():
    return time.time_ns() // 1000


class TKeyboard:
    """Key events through the X test extension, as a keyboard gives them."""

    def __init__(self, display_name):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        self.display = None
        for _ in range(100):
            self.display = self.x11.XOpenDisplay(display_name.encode())
            if self.display:
                break
            time.sleep(0.05)
        if not self.display:
            raise RuntimeError("no display " + display_name)

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XFlush(self.display)

    def key(self, name):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.01)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.02)

    def close(self):
        self.x11.XCloseDisplay(self.display)


def process_cpu_ms(pid):
    """The CPU time (user and system) a process has used so far, in milliseconds."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000.0 / os.sysconf("SC_CLK_TCK")


def read_trace(path):
    try:
        with open(path, encoding="utf-8") as f:
            return [line.split() for line in f if line.strip()]
    except FileNotFoundError:
        return []


def wait_for(path, word, deadline, process):
    while time.time() < deadline:
        for fields in read_trace(path):
            if fields[0] == word:
                return fields
            if fields[0] == "noinput":
                raise RuntimeError("no input cell in the window")
        if process.poll() is not None:
            raise RuntimeError("the program ended (code %d)" % process.returncode)
        time.sleep(0.02)
    raise RuntimeError("no '%s' in the trace in time" % word)


def figures(trace, started):
    paints = [(int(f[1]), int(f[2]), f[3], f[4]) for f in trace if f[0] == "paint"]
    idles = [int(f[1]) for f in trace if f[0] == "idle"]
    at = {f[0]: int(f[1]) for f in reversed(trace) if f[0] in ("open", "dossier", "ready")}
    result = {}
    marks = {f[0]: int(f[1]) for f in trace if f[0] in ("main", "application")}
    result["to_main"] = marks["main"] - started
    result["to_application"] = marks["application"] - started
    # The first paint of the main window and the paints that end before the program next waits.
    first = next(p for p in paints if p[3].endswith("TZelvaneHistPrev"))
    idle = next((t for t in idles if t >= first[1]), first[1])
    result["window"] = max(p[1] for p in paints if first[0] <= p[0] <= idle) - started
    opened = [p[1] for p in paints if at["open"] <= p[0] <= at["ready"]]
    result["open"] = (max(opened) - at["open"]) if opened else None
    enter = [int(f[1]) for f in trace if f[0] == "key" and f[2] == "press" and f[3] == "16777220"]
    if enter:
        t = enter[-1]
        after = [p for p in paints if p[0] >= t]
        grid = [p[1] for p in after if p[2].endswith(GRID)]
        result["enter"] = (max(grid) - t) if grid else None
        result["enter_any_paint"] = (max(p[1] for p in after) - t) if after else None
        result["grid_paints"] = len(grid)
        result["grid_area"] = sum(int(f[7]) * int(f[8]) for f in trace if f[0] == "paint" and int(f[1]) >= t and f[3].endswith(GRID))
        cells = [f for f in trace if f[0] == "cell"]
        result["cell"] = cells[-1][2] if cells else None
    return result


def one_run(program, display, keyboard, kind, typed, cold, keep):
    work = tempfile.mkdtemp(prefix="zv-user-actions-")
    try:
        for d in ("config", "data", "ipc"):
            os.makedirs(os.path.join(work, d), mode=0o700)
        with open(os.path.join(work, "config", "zelvane7.ini"), "w", encoding="utf-8") as f:
            f.write("[Preferences]\nIdentiteOnLoad=0\n[ConfigVostrel]\nStartupDialog=0\n")
        example = os.path.join(os.path.dirname(program), "Dossiers exemples", "Ateliers Vellorin - liasse normale.zt7")
        dossier = os.path.join(work, "Ateliers Vellorin.zt7")
        shutil.copy(example, dossier)
        trace = os.path.join(work, "trace.txt")
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", ZELVANE_CONFIG_DIR=os.path.join(work, "config"),
                   XDG_DATA_HOME=os.path.join(work, "data"), ZELVANE_IPC_DIR=os.path.join(work, "ipc"),
                   ZELVANE_EVENT_TRACE=trace, ZELVANE_EVENT_TRACE_OPEN=dossier, ZELVANE_EVENT_TRACE_INPUT=str(kind))
        if cold:
            subprocess.run(["sync"], check=False)
            with open("/proc/sys/vm/drop_caches", "w") as f:
                f.write("3\n")
        started = now_us()
        process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=work)
        try:
            if keep:
                shutil.copy(trace, keep) if os.path.exists(trace) else None
            wait_for(trace, "ready", time.time() + 60, process)
            time.sleep(0.5)
            keyboard.move(300, 300)
            for c in str(typed):
                keyboard.key(c)
            keyboard.key("Return")
            time.sleep(2.5)
            cpu = process_cpu_ms(process.pid)
        finally:
            # An interrupt first, so that a wrapper (a profiler) ends its output; then the kill.
            process.send_signal(signal.SIGINT)
            try:
                process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
            if keep and os.path.exists(trace):
                shutil.copy(trace, keep)
        lines = read_trace(trace)
        if keep:
            shutil.copy(trace, keep)
        result = figures(lines, started)
        result["cpu"] = cpu
        return result
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("programs", nargs="*", default=[os.path.join(HERE, "..", "build", "program", "Zelvane7")])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--kind", type=int, default=1, help="window kind typed into (1: the history)")
    parser.add_argument("--cold", action="store_true")
    parser.add_argument("--keep", help="copy the last run's trace here")
    parser.add_argument("--display", type=int, help="the virtual display's number (by default one from the process id)")
    args = parser.parse_args()
    programs = [os.path.abspath(p) for p in args.programs]
    for p in programs:
        if not os.access(p, os.X_OK):
            sys.exit("no program at %s (build the Zelvane7 target)" % p)
    if not shutil.which("Xvfb"):
        sys.exit("Xvfb is needed")
    display = ":%d" % (args.display if args.display is not None else 100 + os.getpid() % 100)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    manager = None
    try:
        try:
            keyboard = TKeyboard(display)
        except OSError as e:
            sys.exit("the X test extension's library is needed: %s" % e)
        # A window manager where there is one: the main window's maximised start depends on it.
        if shutil.which("openbox"):
            manager = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=display),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.5)
        results = {p: [] for p in programs}
        for run in range(args.runs):
            for p in programs:
                r = one_run(p, display, keyboard, args.kind, 200000 + run, args.cold, args.keep)
                results[p].append(r)
                print("%s run %d: %s" % (os.path.basename(p), run + 1,
                                         ", ".join("%s %s" % (k, ("%.1f ms" % (v / 1000)) if k in ("window", "open", "enter", "enter_any_paint", "to_main", "to_application") and v is not None else v)
                                                   for k, v in r.items())), flush=True)
        keyboard.close()
        for p in programs:
            line = []
            for k in ("window", "open", "enter"):
                values = [r[k] for r in results[p] if r.get(k) is not None]
                line.append("%s %.1f ms" % (k, statistics.median(values) / 1000) if values else "%s -" % k)
            line.append("cpu %.0f ms" % statistics.median(r["cpu"] for r in results[p]))
            print("%s median of %d: %s" % (p, args.runs, ", ".join(line)))
    finally:
        if manager:
            manager.terminate()
            manager.wait()
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
