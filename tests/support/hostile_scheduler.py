#!/usr/bin/env python3
"""A CUPS scheduler that never answers properly, for the tests of how long the program waits:
listens on a free loopback port, writes it to FOLDER/port, and answers every connection as
MODE says:

  silent          reads the request and says nothing
  dribble         a status line, then one byte of a header a second, for ever
  endless-header  a status line, then header lines without end, as fast as they are taken
  endless-body    a whole header, then IPP attributes without end, as fast as they are taken
  huge            a valid-looking IPP answer of 256 MB, its length announced
  deaf            never reads and never says anything
  status-NNN      an HTTP answer of status NNN and nothing else ("status-404": a web server
                  that is no scheduler)

With HONEST, the first HONEST connections get a proper answer instead, one a CUPS scheduler
gives of a queue that accepts jobs (or to a print job), so that the program gets past its
start-up check to the requests that follow.

Every connection MODE answers appends a line to FOLDER/log once its answer begins (deaf,
silent: once accepted), so a test knows when the program is waiting on it. Ends when the
process OWNER_PID has ended, or at SIGTERM.

usage: hostile_scheduler.py MODE FOLDER OWNER_PID [HONEST]
"""
import os
import re
import socket
import struct
import sys
import threading
import time

from test_listener import owner_alive, write_atomically

MODES = ("silent", "dribble", "endless-header", "endless-body", "huge", "deaf")
HUGE_LENGTH = 256 * 1024 * 1024


def attribute(tag, name, value):
    name, value = name.encode(), value.encode()
    return struct.pack(">BH", tag, len(name)) + name + struct.pack(">H", len(value)) + value


def ipp_answer_start():
    """A successful IPP answer up to its first attribute group, with the request id 1."""
    return (struct.pack(">BBHI", 2, 0, 0, 1) + b"\x01" + attribute(0x47, "attributes-charset", "utf-8") +
            attribute(0x48, "attributes-natural-language", "en") + b"\x04")


# One more value of a multi-valued printer attribute: a nameless attribute of 1,000 bytes.
FILLER_VALUE = attribute(0x41, "", "x" * 1000)
FILLER_BLOCK = attribute(0x41, "printer-info", "x" * 1000) + FILLER_VALUE * 63


def honest_answer():
    """A queue named "hostile" that accepts jobs: the answer to a queue check or a print job."""
    body = (ipp_answer_start() + attribute(0x42, "printer-name", "hostile") +
            struct.pack(">BH", 0x22, len("printer-is-accepting-jobs")) + b"printer-is-accepting-jobs" +
            struct.pack(">HB", 1, 1) + b"\x03")
    return b"HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: %d\r\n\r\n" % len(body) + body


def read_request(conn):
    """Reads what the client sends until it closes, so that it never waits to send."""
    try:
        while conn.recv(65536):
            pass
    except OSError:
        pass


def note(folder, what):
    with open(os.path.join(folder, "log"), "a") as log:
        log.write(what + "\n")


def answer(mode, conn, folder):
    if mode == "deaf":
        note(folder, "accepted")
        return
    threading.Thread(target=read_request, args=(conn,), daemon=True).start()
    if mode == "silent":
        note(folder, "accepted")
        return
    note(folder, "answering")
    if mode.startswith("status-"):
        conn.sendall(b"HTTP/1.1 %s Refused\r\nContent-Length: 0\r\nConnection: close\r\n\r\n" % mode[7:].encode())
    elif mode == "dribble":
        conn.sendall(b"HTTP/1.1 200 OK\r\n")
        header = b"Content-Type: application/ipp\r\n"
        n = 0
        while True:
            conn.sendall(header[n % len(header):][:1])
            n += 1
            time.sleep(1)
    elif mode == "endless-header":
        conn.sendall(b"HTTP/1.1 200 OK\r\n")
        line = b"X-Filler: " + b"y" * 1000 + b"\r\n"
        while True:
            conn.sendall(line * 64)
    elif mode == "endless-body":
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nConnection: close\r\n\r\n" +
                     ipp_answer_start())
        while True:
            conn.sendall(FILLER_BLOCK)
    elif mode == "huge":
        head = b"HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: %d\r\n\r\n" % HUGE_LENGTH
        start = ipp_answer_start()
        conn.sendall(head + start)
        sent = len(start)
        while sent + len(FILLER_BLOCK) + 1 < HUGE_LENGTH:
            conn.sendall(FILLER_BLOCK)
            sent += len(FILLER_BLOCK)
        conn.sendall(b"\x03")


def serve(mode, conn, folder, honest):
    try:
        if honest:
            threading.Thread(target=read_request, args=(conn,), daemon=True).start()
            conn.sendall(honest_answer())
            return
        answer(mode, conn, folder)
        # The connection stays open, unanswered, until the client gives up.
        while True:
            time.sleep(60)
    except OSError:
        pass
    finally:
        conn.close()


def main():
    mode, folder, owner = sys.argv[1], sys.argv[2], int(sys.argv[3])
    honest = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    if mode not in MODES and not re.fullmatch(r"status-[1-9][0-9][0-9]", mode):
        sys.exit("unknown mode %s (one of %s)" % (mode, ", ".join(MODES)))
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if mode == "deaf":
        # What it never reads soon fills its side: a request of more than a few kB waits.
        server.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    server.bind(("127.0.0.1", 0))
    server.listen(16)
    server.settimeout(0.5)
    write_atomically(os.path.join(folder, "port"), str(server.getsockname()[1]).encode())
    while owner_alive(owner):
        try:
            conn, _ = server.accept()
        except socket.timeout:
            continue
        conn.settimeout(None)
        threading.Thread(target=serve, args=(mode, conn, folder, honest > 0), daemon=True).start()
        honest -= 1


if __name__ == "__main__":
    main()
