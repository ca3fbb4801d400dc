"""Whole-process timing for the bench scripts: a command run as its own process, output dropped."""
import os
import statistics
import time

_null = os.open(os.devnull, os.O_WRONLY)


def measure(argv, runs, before=None, exit_code=0):
    """Medians over `runs` runs of argv: wall seconds, CPU seconds (user and system), peak MiB.
    `before` runs ahead of each run (not timed). None when a run ends with another code than
    `exit_code`."""
    walls, cpus, peaks = [], [], []
    for _ in range(runs):
        if before:
            before()
        start = time.perf_counter()
        pid = os.fork()
        if pid == 0:
            os.dup2(_null, 1)
            os.dup2(_null, 2)
            os.execv(argv[0], argv)
        _, status, usage = os.wait4(pid, 0)
        walls.append(time.perf_counter() - start)
        if os.waitstatus_to_exitcode(status) != exit_code:
            return None
        cpus.append(usage.ru_utime + usage.ru_stime)
        peaks.append(usage.ru_maxrss / 1024)
    return statistics.median(walls), statistics.median(cpus), statistics.median(peaks)
