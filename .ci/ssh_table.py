#!/usr/bin/env python3
"""People at one table through a real sshd on 127.0.0.1: a throwaway host
key and client keys in a temporary folder, `ssh -tt` for each person.
First two people on the root account play a seeded game to its winner;
then two friends log in to a throwaway games account whose
authorized_keys gives each key a command that fixes its name, play a
game to its winner, and a login without a terminal is refused with its
line. Stops by itself within its time, and stops the sshd and removes
the account it made."""
import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

GAME = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/karbunga77")
LIMIT = 180  # seconds for the whole run
PROMPT = "Lägg kort nummer: ".encode()


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def new_key(work, name):
    key = os.path.join(work, name)
    subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", name, "-f", key], check=True)
    return key


def start_sshd(work, port):
    host_key = new_key(work, "host_key")
    user_key = new_key(work, "user_key")
    os.makedirs(os.path.join(work, "keys"), mode=0o755)
    shutil.copy(user_key + ".pub", os.path.join(work, "keys", "root"))
    config = os.path.join(work, "sshd_config")
    with open(config, "w") as out:
        out.write(f"""Port {port}
ListenAddress 127.0.0.1
HostKey {host_key}
AuthorizedKeysFile {work}/keys/%u
PidFile {work}/sshd.pid
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
""")
    os.makedirs("/run/sshd", mode=0o755, exist_ok=True)
    sshd = subprocess.Popen(["/usr/sbin/sshd", "-D", "-e", "-f", config],
                            stderr=open(os.path.join(work, "sshd.log"), "w"))
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return sshd, user_key
        except OSError:
            time.sleep(0.1)
    raise SystemExit("sshd did not start")


def ssh_command(port, key, login, terminal="-tt"):
    return ["ssh", terminal, "-i", key, "-p", str(port), "-o", "StrictHostKeyChecking=no",
            "-o", "UserKnownHostsFile=/dev/null", "-o", "LogLevel=ERROR", "-o", "BatchMode=yes",
            f"{login}@127.0.0.1"]


def person(work, port, key, name, extra):
    command = f"env XDG_RUNTIME_DIR={work}/runtime TERM=xterm NO_COLOR=1 {GAME} --table=ssh --name={name} {extra}"
    return subprocess.Popen(ssh_command(port, key, "root", "-tt") + [command],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def read_some(people, shown, timeout=0.05):
    ready, _, _ = select.select([p.stdout for p in people], [], [], timeout)
    for index, one in enumerate(people):
        if one.stdout in ready:
            data = os.read(one.stdout.fileno(), 65536)
            shown[index] += data


def wait_for(people, shown, index, text, deadline):
    while text.encode() not in shown[index]:
        if time.time() > deadline:
            raise SystemExit(f"ssh table: seat {index} never showed {text!r}:\n"
                             + shown[index][-2000:].decode(errors="replace"))
        read_some(people, shown)


def play_to_the_end(people, shown, deadline, what):
    """The host (seat 0) starts; whoever gets the prompt lays card 1, until
    every screen shows the winner; then everyone leaves with Escape."""
    people[0].stdin.write(b"\r")
    people[0].stdin.flush()
    prompts = [0] * len(people)
    while not all(b"vann." in s for s in shown):
        if time.time() > deadline:
            raise SystemExit(f"ssh table: {what}: the game did not reach its winner in time")
        read_some(people, shown)
        for index in range(len(people)):
            screen = shown[index].rsplit(b"\x1b[H\x1b[2J\x1b[3J", 1)[-1]
            count = shown[index].count(PROMPT)
            if count > prompts[index] and screen.rstrip().endswith(PROMPT.rstrip()):
                prompts[index] = count
                people[index].stdin.write(b"1\r")
                people[index].stdin.flush()
    for one in people:
        one.stdin.write(b"\x1b")
        one.stdin.flush()
    for one in people:
        status = one.wait(timeout=max(1, deadline - time.time()))
        if status != 0:
            raise SystemExit(f"ssh table: {what}: a client ended with status {status}")
    return sum(prompts)


def stop_server(folder):
    """The table's server ends with its table; make sure of it."""
    try:
        pid = int(open(os.path.join(folder, "server.lock")).read().strip())
        if pid > 1 and open(f"/proc/{pid}/comm").read().startswith("karbunga77"):
            os.kill(pid, signal.SIGKILL)
    except (OSError, ValueError):
        pass


def games_account(work, port, deadline, people):
    """A throwaway account whose keys each carry the command that fixes a
    friend's name, as the README sets one up."""
    account = f"kb77-{os.getpid()}"
    game = os.path.join(work, "karbunga77")
    shutil.copy(GAME, game)
    os.chmod(game, 0o755)
    # "*" is no password, and not a locked account, which sshd would refuse.
    subprocess.run(["useradd", "-M", "-d", work, "-s", "/bin/sh", "-p", "*", account], check=True)
    try:
        runtime = os.path.join(work, "games-runtime")
        os.makedirs(runtime, mode=0o700)
        shutil.chown(runtime, account, account)
        keys = {name: new_key(work, f"key-{name}") for name in ("anna", "bo")}
        with open(os.path.join(work, "keys", account), "w") as out:
            for name, key in keys.items():
                command = f"env XDG_RUNTIME_DIR={runtime} TERM=xterm {game} --table=kvall --name={name}"
                out.write(f'restrict,pty,command="{command}" ' + open(key + ".pub").read())
        shown = [b"", b""]
        people.append(subprocess.Popen(ssh_command(port, keys["anna"], account),
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT))
        wait_for(people, shown, 0, "1. anna (värd) (du)", deadline)
        # Bo types another's name: the key decides who he is.
        people.append(subprocess.Popen(ssh_command(port, keys["bo"], account) + ["anna"],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT))
        wait_for(people, shown, 0, "2. bo", deadline)
        wait_for(people, shown, 1, f"Bordet hålls av användaren {account}.", deadline)
        cards = play_to_the_end(people, shown, deadline, "games account")
        # Without a terminal: one line and status 2, no screens.
        lone = subprocess.run(ssh_command(port, keys["anna"], account, "-T"), stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=max(1, deadline - time.time()))
        said = (lone.stdout + lone.stderr).decode(errors="replace")
        if lone.returncode != 2 or said != "karbunga77: ett bord behöver en terminal; använd ssh -t\n":
            raise SystemExit(f"ssh table: a login without a terminal got status {lone.returncode} and {said!r}")
        print(f"ssh table: two friends on a games account, named by their keys, played to the winner "
              f"({cards} cards typed); a login without a terminal was told to use ssh -t")
    finally:
        for one in people:
            if one.poll() is None:
                one.kill()
        stop_server(os.path.join(work, "games-runtime", "karbunga77"))
        subprocess.run(["userdel", account], check=False)


def main():
    deadline = time.time() + LIMIT
    work = tempfile.mkdtemp(prefix="karbunga-ssh-")
    os.chmod(work, 0o755)
    os.makedirs(os.path.join(work, "runtime"), mode=0o700)
    port = free_port()
    sshd, key = start_sshd(work, port)
    people = []
    try:
        shown = [b"", b""]
        people.append(person(work, port, key, "anna", "--seed=77"))
        wait_for(people, shown, 0, "1. anna (värd) (du)", deadline)
        people.append(person(work, port, key, "bo", ""))
        wait_for(people, shown, 0, "2. bo", deadline)
        cards = play_to_the_end(people, shown, deadline, "root")
        print(f"ssh table: two people played to the winner through ssh ({cards} cards typed)")
        people = []
        games_account(work, port, deadline, people)
    finally:
        for one in people:
            if one.poll() is None:
                one.kill()
        sshd.send_signal(signal.SIGTERM)
        sshd.wait(timeout=10)
        stop_server(os.path.join(work, "runtime", "karbunga77"))
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
