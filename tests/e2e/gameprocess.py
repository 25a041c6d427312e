"""Starting and ending the program under test. Every run has a session of its
own, so ending it ends whatever it started, and a process that outlives the
run is found, killed and named in the failure."""
import os
import signal
import subprocess
import time

EXIT_TIMEOUT = 20  # seconds for a run to end once asked; a hang guard for a loaded machine
STRAY_GRACE = 1  # seconds what a run started has to end after it


class StrayProcess(AssertionError):
    pass


def start(args, **popen_args):
    """subprocess.Popen of `args` in a new session (so a new process group)."""
    return subprocess.Popen(args, start_new_session=True, **popen_args)


def session_members(session):
    """(pid, command line) of every live process of `session`."""
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry, "rb") as f:
                stat = f.read()
            state, _, _, sid = stat[stat.rindex(b")") + 2:].split()[:4]
            if int(sid) != session or state == b"Z":
                continue
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                command = f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
        except (OSError, ValueError):
            continue  # it ended meanwhile
        members.append((int(entry), command))
    return members


def kill_session(session):
    for pid, _ in session_members(session):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def run(args, timeout, **popen_args):
    """subprocess.run of `args` in a session of its own: the output as asked,
    a CompletedProcess back; raises StrayProcess as `end` does."""
    proc = start(args, **popen_args)
    try:
        out, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        raise _killed(proc, timeout)
    return subprocess.CompletedProcess(proc.args, end(proc), out, err)


def _killed(proc, timeout):
    kill_session(proc.pid)
    proc.wait(timeout=EXIT_TIMEOUT)
    return StrayProcess("%s did not end within %d s and was killed" % (" ".join(proc.args), timeout))


def end(proc, timeout=EXIT_TIMEOUT):
    """Waits up to `timeout` s for `proc`, which was asked to end, and returns
    its exit status. Whatever of its session is left STRAY_GRACE s later is
    killed; a run that did not end in time, or that left a process behind,
    raises StrayProcess."""
    try:
        status = proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        raise _killed(proc, timeout)
    deadline = time.monotonic() + STRAY_GRACE
    while (strays := session_members(proc.pid)) and time.monotonic() < deadline:
        time.sleep(0.01)
    kill_session(proc.pid)
    if strays:
        raise StrayProcess("processes outlived %s: %s" % (proc.args[0], "; ".join(
            "%d %s" % stray for stray in strays)))
    return status
