#!/usr/bin/env python3
"""Makes a .tar.gz whose files may be gigabytes of zeros, in a second and a few megabytes: the tar
stream is written as gzip members one after another (as bgzip or `cat a.gz b.gz` make them, which
gunzip reads as one stream), and the gzip member of 8 MB of zeros is made once and written as
many times as the zeros need.

    zeros_tar.py OUT ENTRY...

An ENTRY is NAME:MEGABYTES (a file of that many megabytes of zeros) or NAME=PATH (the host file
PATH under NAME), in the archive's order.
"""
import gzip
import io
import sys
import tarfile

MEGABYTE = 1024 * 1024
CHUNK = 8 * MEGABYTE


def header(name, size):
    info = tarfile.TarInfo(name)
    info.size = size
    info.mode = 0o644
    return info.tobuf(tarfile.GNU_FORMAT)  # base-256 sizes past 8 GB


def padding(size):
    return bytes(-size % 512)


def main():
    out = sys.argv[1]
    chunk = gzip.compress(bytes(CHUNK), compresslevel=9, mtime=0)
    with open(out, "wb") as f:
        def member(data):
            if data:
                f.write(gzip.compress(data, compresslevel=9, mtime=0))

        for entry in sys.argv[2:]:
            if "=" in entry:
                name, path = entry.split("=", 1)
                data = open(path, "rb").read()
                member(header(name, len(data)) + data + padding(len(data)))
                continue
            name, megabytes = entry.rsplit(":", 1)
            size = int(megabytes) * MEGABYTE
            member(header(name, size))
            for _ in range(size // CHUNK):
                f.write(chunk)
            member(bytes(size % CHUNK) + padding(size))
        member(bytes(1024))


if __name__ == "__main__":
    main()
