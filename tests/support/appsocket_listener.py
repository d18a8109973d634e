#!/usr/bin/env python3
"""A network printer for tests: listens on a free loopback port (AppSocket, as port 9100 of a
real printer) and keeps the bytes of its Nth connection as FOLDER/job-N.bin, written under that
name only once the sender has closed, so a reader never sees half a job. The port is written to
FOLDER/port. Ends when the process OWNER_PID has ended.

usage: appsocket_listener.py FOLDER OWNER_PID
"""
import os
import selectors
import socket
import sys

from test_listener import owner_alive, write_atomically


def main():
    folder, owner = sys.argv[1], int(sys.argv[2])
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(8)
    server.setblocking(False)
    write_atomically(os.path.join(folder, "port"), str(server.getsockname()[1]).encode())

    selector = selectors.DefaultSelector()
    selector.register(server, selectors.EVENT_READ)
    received = {}
    jobs = 0
    while owner_alive(owner):
        for key, _ in selector.select(timeout=0.5):
            if key.fileobj is server:
                conn, _ = server.accept()
                conn.setblocking(False)
                jobs += 1
                received[conn] = (jobs, bytearray())
                selector.register(conn, selectors.EVENT_READ)
                continue
            conn = key.fileobj
            number, data = received[conn]
            chunk = conn.recv(65536)
            if chunk:
                data.extend(chunk)
                continue
            # The backend has sent everything and waits for the printer to close its side.
            selector.unregister(conn)
            conn.close()
            del received[conn]
            write_atomically(os.path.join(folder, "job-%d.bin" % number), bytes(data))


if __name__ == "__main__":
    main()
