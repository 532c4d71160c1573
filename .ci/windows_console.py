#!/usr/bin/env python3
"""The Windows game's console events under wine, on a pseudo-terminal
(which wine makes the game's console): a closed window, a log-off and a
shut-down during a game save it and end the game with the console's
status; Ctrl+Break during a game, and a closed window at the menu, end it
at once and save nothing, as they always have. Wine closes no window and
ends no session, so karbunga_console_event sends each event the way the
system does, at the game's own dispatcher of console events.

Usage: windows_console.py BUILD_FOLDER STATE_FOLDER"""
import fcntl
import os
import pty
import re
import select
import struct
import subprocess
import sys
import termios
import time

BUILD, STATE = sys.argv[1], sys.argv[2]
GAME = os.path.join(BUILD, "karbunga77.exe")
SENDER = os.path.join(BUILD, "karbunga_console_event.exe")
SAVED = os.path.join(STATE, "saved-game")
LIMIT = 90  # seconds for any one wait under wine
# What the game ends with when the console's event ended it after the save.
ENDED_BY_CONSOLE = 0xC000013A & 0xFF
# Wine draws the console on the terminal with its own cursor movements and
# puts moves in place of blanks: text is compared without either.
DRAWING = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)|\x1b[()][0-9A-Za-z]|\x1b[=>]|\s")


def plain(text):
    return DRAWING.sub(b"", text.encode() if isinstance(text, str) else text)


class Game:
    def __init__(self, *args):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        self.process = subprocess.Popen(["wine", GAME] + list(args), stdin=slave, stdout=slave, stderr=slave,
                                        start_new_session=True)
        os.close(slave)
        self.shown = b""

    def read(self, seconds):
        ready, _, _ = select.select([self.master], [], [], seconds)
        if not ready:
            return False
        try:
            chunk = os.read(self.master, 65536)
        except OSError:
            return False
        self.shown += chunk
        return bool(chunk)

    def wait_for(self, text):
        wanted = plain(text)
        deadline = time.monotonic() + LIMIT
        while wanted not in plain(self.shown):
            if time.monotonic() > deadline or self.process.poll() is not None and not self.read(1):
                raise SystemExit("windows console: no %r on the screen:\n%r" % (text, plain(self.shown)[-600:]))
            self.read(1)

    def type(self, keys):
        os.write(self.master, keys.encode())

    def wait_for_end(self):
        deadline = time.monotonic() + LIMIT
        while self.process.poll() is None and time.monotonic() < deadline:
            self.read(0.2)
        if self.process.poll() is None:
            self.process.kill()
            raise SystemExit("windows console: the game did not end after the event")
        os.close(self.master)
        return self.process.returncode


def in_a_game():
    game = Game("--computers=3", "--seed=77")
    game.wait_for("Val: ")
    game.type("1\r1\r")
    game.wait_for("Lägg kort nummer: ")
    return game


def at_the_menu():
    game = Game()
    game.wait_for("Val: ")
    return game


def send(event):
    subprocess.run(["wine", SENDER, "karbunga77.exe", event], check=True, timeout=LIMIT)


failures = 0
# The event, where the game is, and whether the game is saved.
for event, start, saved in [("close", in_a_game, True), ("logoff", in_a_game, True), ("shutdown", in_a_game, True),
                            ("break", in_a_game, False), ("close", at_the_menu, False)]:
    if os.path.exists(SAVED):
        os.remove(SAVED)
    game = start()
    send(event)
    status = game.wait_for_end()
    where = "in a game" if start is in_a_game else "at the menu"
    # Wine's own end of a program, which these events reach when the game
    # lets them, is not the console's status: only a save ends with it.
    if os.path.exists(SAVED) != saved or (status == ENDED_BY_CONSOLE) != saved:
        print("FAILED: %s %s: saved %s, status %d" % (event, where, os.path.exists(SAVED), status))
        failures += 1
        continue
    print("windows: %s %s: %s, status %d" % (event, where, "saved" if saved else "ended at once", status))
    if saved and event == "close":
        # The next start offers the saved game.
        game = Game()
        game.wait_for("Ett sparat spel väntar: 4 platser, 3 datorer (normal), runda")
        game.type("n")
        game.wait_for("Val: ")
        game.type("5\r")
        if game.wait_for_end() != 0 or not os.path.exists(SAVED):
            print("FAILED: the saved game was not offered and kept")
            failures += 1
if os.path.exists(SAVED):
    os.remove(SAVED)
sys.exit(1 if failures else 0)
