"""Game programs in one on-line session against the test service's game world.

Each game runs from a folder of its own holding copies of the program and of
libMoxlink.so (the binding loads the library from the program's folder), with per-user
folders of its own, headless (SDL's dummy video and audio, Qt offscreen), its login and
the service's invitations answered by script. A game says what it does on standard
output ("E2E ..." lines, tests/support/online_game.h); Game reads them as they come.

Every wait is bounded (generous, for a loaded machine); a wait that runs out fails the
test with what each game said, the end of its errors and of the service's trace, and
ends the games and the service. The test's main calls stop(root) at its end.
"""
import os
import shutil
import subprocess
import sys
import threading
import time

WAIT = 150.0


class Game:
    def __init__(self, name, root, game, library, data, lobby_port, http_port, stay):
        self.name = name
        self.folder = os.path.join(root, name)
        home = os.path.join(self.folder, "home")
        for sub in ("config/tromble", "config/valdor", "data", "state", "cache", "run"):
            os.makedirs(os.path.join(home, sub), exist_ok=True)
        os.chmod(os.path.join(home, "run"), 0o700)
        self.program = os.path.join(self.folder, os.path.basename(game))
        shutil.copy2(game, self.program)
        shutil.copy2(library, os.path.join(self.folder, "libMoxlink.so"))
        with open(os.path.join(home, "config/tromble/tromble.ini"), "w") as f:
            f.write("[Settings]\nLobbyHost=127.0.0.1\nLobbyPort=%d\n" % lobby_port)
        with open(os.path.join(home, "config/valdor/moxlink.ini"), "w") as f:
            f.write("[Service]\nResultsServer=http://127.0.0.1:%d/\n" % http_port)
        env = dict(os.environ)
        env.update({
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_DATA_HOME": os.path.join(home, "data"),
            "XDG_STATE_HOME": os.path.join(home, "state"),
            "XDG_CACHE_HOME": os.path.join(home, "cache"),
            "XDG_RUNTIME_DIR": os.path.join(home, "run"),
            "TROMBLE_DATA": data,
            "SDL_VIDEODRIVER": "dummy",
            "SDL_AUDIODRIVER": "dummy",
            "QT_QPA_PLATFORM": "offscreen",
            "HOST_DIALOG_ANSWERS": ",".join(["yes"] * 20),
            # The world's invitations are asked of the member in the game request dialog.
            "HOST_UI_SCRIPT": "login: name=%s, password=pw, press=enter" % name
                              + "; gamerequest: press=yes" * 4,
        })
        env.pop("E2E_STAY", None)
        if stay:
            env["E2E_STAY"] = "1"
        self.lines = []
        self.killed = False  # ended by the test itself (kill)
        self.lock = threading.Lock()
        self.process = subprocess.Popen([self.program], cwd=self.folder, env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True, errors="replace")
        self.errors = []
        threading.Thread(target=self._read, args=(self.process.stdout, self.lines),
                         daemon=True).start()
        threading.Thread(target=self._read, args=(self.process.stderr, self.errors),
                         daemon=True).start()

    def _read(self, stream, into):
        for line in stream:
            with self.lock:
                into.append(line.rstrip("\n"))

    def said(self, prefix):
        with self.lock:
            return [l[4:] for l in self.lines if l.startswith("E2E " + prefix)]

    def wait_for(self, prefix, timeout=WAIT):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = self.said(prefix)
            if found:
                return found[0]
            if self.said("FAIL"):
                break
            if self.process.poll() is not None and not self.said(prefix):
                time.sleep(0.2)  # the reader may still be behind
                found = self.said(prefix)
                if found:
                    return found[0]
                break
            time.sleep(0.05)
        fail("%s: no '%s' (said: %s; stderr tail: %s)" %
             (self.name, prefix, self.said(""), self.errors[-15:]))

    def wait_exit(self, timeout=WAIT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            fail("%s did not end (said: %s)" % (self.name, self.said("")))

    def kill(self):
        self.killed = True
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


GAMES = []
SERVICE = []
TRACE = []


def fail(why):
    print("FAIL: " + why, flush=True)
    for g in GAMES:
        print("%s said: %s" % (g.name, g.said("")), flush=True)
        print("%s stderr tail: %s" % (g.name, g.errors[-20:]), flush=True)
    for path in TRACE:
        if os.path.exists(path):
            with open(path, encoding="latin-1") as f:
                lines = f.readlines()
            print("service trace (last 60 of %d lines):" % len(lines), flush=True)
            for line in lines[-60:]:
                print("  " + line.rstrip("\n")[:200], flush=True)
    for g in GAMES:
        g.kill()
    for s in SERVICE:
        s.kill()
    sys.exit(1)


def field(line, key):
    for word in line.split():
        if word.startswith(key + "="):
            return word[len(key) + 1:]
    fail("no %s in '%s'" % (key, line))


def start_service(root, service, options, lifetime):
    """The service's game world with the options (KEY=VALUE each, the last of a key
    counts), for lifetime seconds, its trace in root/trace; its ports by role."""
    ports = os.path.join(root, "ports")
    command = [sys.executable, service, "--world"]
    for option in options:
        command += ["--world-option", option]
    p = subprocess.Popen(command + ["--port-file", ports, "--lifetime", str(lifetime),
                                    "--trace", trace_file(root)], stdout=subprocess.DEVNULL)
    SERVICE.append(p)
    TRACE.append(trace_file(root))
    end = time.monotonic() + 30
    while time.monotonic() < end and not os.path.exists(ports):
        time.sleep(0.05)
    if not os.path.exists(ports):
        fail("the service did not start")
    found = {}
    with open(ports) as f:
        for line in f:
            role, port = line.split()
            found[role] = int(port)
    return found


def trace_file(root):
    """The service's trace of the run in root."""
    return os.path.join(root, "trace")


def start_games(names, root, game, library, data, ports, stay=False):
    """A game for each name, logged in to the service whose ports start_service gave."""
    started = []
    for name in names:
        g = Game(name, root, game, library, data, ports["world-lobby"], ports["world-http"],
                 stay)
        GAMES.append(g)
        started.append(g)
    return started


def play_until(done, timeout):
    """Waits until done() holds, a game says FAIL or ends, or timeout seconds pass; the
    caller looks at what the games said."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if done():
            return
        if any(g.said("FAIL") for g in GAMES) or any(g.process.poll() is not None
                                                    for g in GAMES):
            return
        time.sleep(0.1)


def stop(root):
    """Ends the games and the service, and removes their folders."""
    for g in GAMES:
        g.kill()
    for s in SERVICE:
        s.terminate()
        try:
            s.wait(timeout=10)
        except subprocess.TimeoutExpired:
            s.kill()
    shutil.rmtree(root, ignore_errors=True)
