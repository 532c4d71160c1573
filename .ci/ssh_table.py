#!/usr/bin/env python3
"""Two people at one table through a real sshd on 127.0.0.1: a throwaway
host key and client key in a temporary folder, `ssh -tt` for each person,
and a seeded game played to its winner. Stops by itself within its time
and stops the sshd it started."""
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
LIMIT = 120  # seconds for the whole run
PROMPT = "Lägg kort nummer: ".encode()


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def start_sshd(work, port):
    host_key = os.path.join(work, "host_key")
    user_key = os.path.join(work, "user_key")
    subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", host_key], check=True)
    subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", user_key], check=True)
    shutil.copy(user_key + ".pub", os.path.join(work, "authorized_keys"))
    config = os.path.join(work, "sshd_config")
    with open(config, "w") as out:
        out.write(f"""Port {port}
ListenAddress 127.0.0.1
HostKey {host_key}
AuthorizedKeysFile {work}/authorized_keys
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


def person(work, port, key, name, extra):
    command = f"env XDG_RUNTIME_DIR={work}/runtime TERM=xterm {GAME} --table=ssh --name={name} {extra}"
    return subprocess.Popen(
        ["ssh", "-tt", "-i", key, "-p", str(port), "-o", "StrictHostKeyChecking=no",
         "-o", "UserKnownHostsFile=/dev/null", "-o", "LogLevel=ERROR", "-o", "BatchMode=yes",
         "root@127.0.0.1", command],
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
        people[0].stdin.write(b"\r")
        people[0].stdin.flush()
        prompts = [0, 0]
        while not all(b"vann." in s for s in shown):
            if time.time() > deadline:
                raise SystemExit("ssh table: the game did not reach its winner in time")
            read_some(people, shown)
            for index in range(2):
                screen = shown[index].rsplit(b"\x1b[H\x1b[2J\x1b[3J", 1)[-1]
                count = shown[index].count(PROMPT)
                if count > prompts[index] and screen.rstrip().endswith(PROMPT.rstrip()):
                    prompts[index] = count
                    people[index].stdin.write(b"1\r")
                    people[index].stdin.flush()
        for index, one in enumerate(people):
            one.stdin.write(b"\x1b")
            one.stdin.flush()
        for one in people:
            remaining = max(1, deadline - time.time())
            status = one.wait(timeout=remaining)
            if status != 0:
                raise SystemExit(f"ssh table: a client ended with status {status}")
        print(f"ssh table: two people played to the winner through ssh ({sum(prompts)} cards typed)")
    finally:
        for one in people:
            if one.poll() is None:
                one.kill()
        sshd.send_signal(signal.SIGTERM)
        sshd.wait(timeout=10)
        # The table's server ends with its table; make sure of it.
        lock = os.path.join(work, "runtime", "karbunga77", "server.lock")
        try:
            pid = int(open(lock).read().strip())
            if pid > 1 and open(f"/proc/{pid}/comm").read().startswith("karbunga77"):
                os.kill(pid, signal.SIGKILL)
        except (OSError, ValueError):
            pass
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
