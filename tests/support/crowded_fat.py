#!/usr/bin/env python3
"""Makes a FAT16 volume of 32 MB crowded with empty files, a disk that takes a collection run
seconds to read whole and keep: FILES files in directories D0000, D0001, ... of 2,000 each.

    crowded_fat.py OUT FILES [LABEL]
"""
import struct
import sys

SECTOR = 512
PER_CLUSTER = 4  # sectors: 2 KB clusters
TOTAL = 65536  # sectors: 32 MB
RESERVED = 1
ROOT_ENTRIES = 512
PER_DIRECTORY = 2000


def entry(name, attribute, cluster=0):
    base, _, ext = name.partition(".")
    return struct.pack("<8s3sB10sHHHI", base.ljust(8).encode(), ext.ljust(3).encode(), attribute, b"",
                       0x6000, 0x2A21, cluster, 0)


def main():
    out, files = sys.argv[1], int(sys.argv[2])
    label = (sys.argv[3] if len(sys.argv) > 3 else "CROWDED").ljust(11)[:11].encode()
    clusters = (TOTAL - RESERVED) // PER_CLUSTER
    fat_sectors = (clusters * 2 + SECTOR - 1) // SECTOR
    root_sector = RESERVED + 2 * fat_sectors
    data_sector = root_sector + ROOT_ENTRIES * 32 // SECTOR
    cluster_bytes = SECTOR * PER_CLUSTER

    boot = bytearray(SECTOR)
    boot[0:3] = b"\xEB\x3C\x90"
    boot[3:11] = b"CROWDED "
    struct.pack_into("<HBHBHHBHHHIIBBBI11s8s", boot, 11, SECTOR, PER_CLUSTER, RESERVED, 2, ROOT_ENTRIES, 0,
                     0xF8, fat_sectors, 32, 64, 0, TOTAL, 0x80, 0, 0x29, 0x1234ABCD, label, b"FAT16   ")
    boot[510:512] = b"\x55\xAA"

    fat = bytearray(fat_sectors * SECTOR)
    struct.pack_into("<HH", fat, 0, 0xFFF8, 0xFFFF)
    root = bytearray(entry(label.decode().rstrip(), 0x08))
    directories = []  # (first cluster, bytes)
    next_cluster = 2
    for d in range((files + PER_DIRECTORY - 1) // PER_DIRECTORY):
        count = min(PER_DIRECTORY, files - d * PER_DIRECTORY)
        first = next_cluster
        body = bytearray(entry(".", 0x10, first) + entry("..", 0x10, 0))
        for n in range(count):
            body += entry(f"F{n:04d}.{d % 1000:03d}", 0x20)
        used = (len(body) + cluster_bytes - 1) // cluster_bytes
        for k in range(used):
            struct.pack_into("<H", fat, (first + k) * 2, first + k + 1 if k + 1 < used else 0xFFFF)
        next_cluster += used
        root += entry(f"D{d:04d}", 0x10, first)
        directories.append((first, body))

    with open(out, "wb") as image:
        image.write(boot)
        image.write(fat)
        image.write(fat)
        image.write(root)
        for first, body in directories:
            image.seek((data_sector + (first - 2) * PER_CLUSTER) * SECTOR)
            image.write(body)
        image.truncate(TOTAL * SECTOR)


if __name__ == "__main__":
    main()
