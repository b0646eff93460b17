#!/usr/bin/python3
"""Slow clients against the check-in pages: CONNECTIONS connections from ADDRESSES source
addresses (127.0.0.2 on, all loopback) send a check-in one byte every 8 s, half of them
trickling the headers, half the body after whole headers. Meanwhile fresh phones, each from an
address of its own, check in once; the same is measured before the trickling starts (the
floor). Prints how long the fresh phones waited, and when the server closed the trickling
connections (time from each one's opening).

Usage: checkin_trickle.py PORT TOKEN FIRST_NUMBER [CONNECTIONS ADDRESSES]
FIRST_NUMBER: the 工号 the fresh phones type, counting up from it.
"""
import selectors
import socket
import statistics
import sys
import threading
import time

port, token, number = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
connections = int(sys.argv[4]) if len(sys.argv) > 4 else 1000
addresses = int(sys.argv[5]) if len(sys.argv) > 5 else 64
path = f"/t/{token}/checkin"
pace = 8.0  # seconds between two bytes of one connection


def connect(source):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s


def fresh_phone(source, typed):
    """Seconds until the whole answer of one check-in is in, and the answer."""
    body = f"who={typed}".encode()
    request = (f"POST {path} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
               "Content-Type: application/x-www-form-urlencoded\r\nAccept: application/json\r\n"
               f"Content-Length: {len(body)}\r\n\r\n").encode() + body
    start = time.monotonic()
    answer = b""
    try:
        s = connect(source)
        s.settimeout(60)
        s.sendall(request)
        while chunk := s.recv(4096):
            answer += chunk
        s.close()
    except OSError as error:
        return time.monotonic() - start, f"{error}"
    return time.monotonic() - start, answer.decode(errors="replace")


phones = iter(range(1, 250))


def next_phone():
    i = next(phones)
    return fresh_phone(f"127.0.1.{i}", number + i)


def answered_ok(sample):
    return '"ok": true' in sample[1]


floor = [next_phone() for _ in range(5)]

# The trickling connections: what each still has to send, when it opened and closed.
body = b"who=" + b"1" * 60
whole = (f"POST {path} HTTP/1.1\r\nHost: x\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\n"
         f"Content-Length: {len(body)}\r\n\r\n").encode()
selector = selectors.DefaultSelector()
pending, opened, closed = {}, {}, {}
first_open = time.monotonic()
for i in range(connections):
    s = connect(f"127.0.0.{2 + i % addresses}")
    s.setblocking(False)
    if i % 2 == 0:
        s.send(whole[:20])  # the headers, trickled
        pending[s] = whole[20:] + body
    else:
        s.send(whole + body[:1])  # the body, trickled
        pending[s] = body[1:]
    opened[s] = time.monotonic()
    selector.register(s, selectors.EVENT_READ)
all_open = time.monotonic()

# Fresh phones while they trickle: 1 s after all are open, then every 4 s.
during = []


def phones_meanwhile():
    for at in (1, 5, 9, 13, 17):
        time.sleep(max(0.0, all_open + at - time.monotonic()))
        during.append(next_phone())


meanwhile = threading.Thread(target=phones_meanwhile)
meanwhile.start()

next_byte = {s: opened[s] + pace * (0.1 + 0.9 * (n % 97) / 97) for n, s in enumerate(opened)}
answered = 0
deadline = all_open + 60
while pending and time.monotonic() < deadline:
    now = time.monotonic()
    for s in [s for s in pending if next_byte[s] <= now]:
        try:
            s.send(pending[s][:1])
            pending[s] = pending[s][1:]
            next_byte[s] = now + pace
        except OSError:
            closed[s] = now
            selector.unregister(s)
            del pending[s]
    timeout = max(0.0, min([next_byte[s] for s in pending], default=now + 1) - time.monotonic())
    for key, _ in selector.select(min(timeout, 0.5)):
        s = key.fileobj
        try:
            data = s.recv(4096)
        except OSError:
            data = b""
        if data:
            answered += 1  # an answer to a trickled request: the limit did not hold
        if s in pending:
            closed[s] = time.monotonic()
            selector.unregister(s)
            del pending[s]
meanwhile.join()

lifetimes = sorted(closed[s] - opened[s] for s in closed)
print(f"trickling connections: {connections} from {addresses} addresses, "
      f"opened in {all_open - first_open:.2f} s")
print(f"closed by the server: {len(closed)}, still open after 60 s: {len(pending)}, "
      f"answered: {answered}")
if lifetimes:
    print(f"open for: shortest {lifetimes[0]:.2f} s, median {statistics.median(lifetimes):.2f} s, "
          f"longest {lifetimes[-1]:.2f} s; closed within 25 s of opening: "
          f"{sum(t <= 25 for t in lifetimes)}")
    print(f"last one closed {max(closed.values()) - first_open:.2f} s after the first opened")
for name, samples in (("floor (nothing trickling)", floor), ("while they trickle", during)):
    print(f"fresh phones, {name}: " +
          ", ".join(f"{t * 1000:.1f} ms" if answered_ok((t, a)) else f"refused ({a[:40]!r})"
                    for t, a in samples))
if not all(map(answered_ok, floor + during)):
    sys.exit("FAIL: a fresh phone was not answered")
longest = max(t for t, _ in during)
print(f"longest while they trickle: {longest * 1000:.1f} ms, "
      f"{longest / statistics.median(t for t, _ in floor):.1f} x the floor's median")
if pending or answered:
    sys.exit("FAIL: a trickling connection outlived the limit or was answered")
