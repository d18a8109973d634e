"""Makes COUNT distinct 360 KB FAT12 diskette images for the collection benchmark, each of 60
entries: 50 files in the root, a directory SAVES holding a directory OLD holding 8 save files.
The files are empty, so an image holds its boot sector, FATs and directories only and is written
sparse. Names come from a small vocabulary, numbered, so that a word or a mask finds a few.
Usage: collection_disks.py FOLDER COUNT"""
import os
import struct
import sys

WORDS = ["ALPHA", "BRAVO", "CHESS", "DELTA", "EMACS", "FORTH", "GOLF", "HOTEL", "INDIA", "JULIET",
         "KILO", "LIMA", "MIKE", "NOTES", "OSCAR", "PAPA", "QUAKE", "ROMEO", "SIERRA", "TANGO"]
EXTENSIONS = ["EXE", "COM", "TXT", "DOC", "BAS", "DAT", "BAT", "SYS"]
SECTOR = 512
TOTAL = 720            # 360 KB
FAT_SECTORS = 2
ROOT_ENTRIES = 112
ROOT_SECTOR = 1 + 2 * FAT_SECTORS
DATA_SECTOR = ROOT_SECTOR + ROOT_ENTRIES * 32 // SECTOR   # cluster 2; two sectors a cluster


def entry(name, ext, attribute, cluster=0, date=0x2A21, time=0x6000):
    return struct.pack("<8s3sB10sHHHI", name.ljust(8).encode(), ext.ljust(3).encode(), attribute, b"",
                       time, date, cluster, 0)


def image(n):
    boot = bytearray(SECTOR)
    boot[0:3] = b"\xEB\x3C\x90"
    boot[3:11] = b"TAGMORA "
    struct.pack_into("<HBHBHHBHHH", boot, 11, SECTOR, 2, 1, 2, ROOT_ENTRIES, TOTAL, 0xFD, FAT_SECTORS, 9, 2)
    boot[38] = 0x29
    struct.pack_into("<I11s8s", boot, 39, 0x10000000 + n, b"BOX %06d " % n, b"FAT12   ")
    boot[510:512] = b"\x55\xAA"
    fat = bytearray(FAT_SECTORS * SECTOR)
    fat[0:3] = b"\xFD\xFF\xFF"
    # Clusters 2 (SAVES) and 3 (OLD), each one cluster: end of chain.
    fat[3:6] = b"\xFF\xFF\xFF"
    root = bytearray()
    for i in range(50):
        word = WORDS[(n + i) % len(WORDS)]
        root += entry(f"{word[:5]}{(n * 50 + i) % 1000:03d}", EXTENSIONS[(n + i) % len(EXTENSIONS)], 0x20)
    root += entry("SAVES", "", 0x10, 2)
    saves = entry(".", "", 0x10, 2) + entry("..", "", 0x10, 0) + entry("OLD", "", 0x10, 3)
    old = entry(".", "", 0x10, 3) + entry("..", "", 0x10, 2)
    for slot in range(8):
        old += entry(f"SLOT{slot}", "SAV" if n % 500 else "SAV", 0x20)
    # One disk in 2,000 holds a file that the benchmark's word finds.
    if n % 2000 == 7:
        old = old[:-32] + entry("ZEPHYR", "DOC", 0x20)
    return boot, fat, root, saves, old


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    os.makedirs(folder, exist_ok=True)
    for n in range(count):
        boot, fat, root, saves, old = image(n)
        with open(os.path.join(folder, f"disk{n:05d}.img"), "wb") as out:
            out.write(boot)
            out.write(fat)
            out.write(fat)
            out.write(root)
            out.seek(DATA_SECTOR * SECTOR)
            out.write(saves)
            out.seek((DATA_SECTOR + 2) * SECTOR)
            out.write(old)
            out.truncate(TOTAL * SECTOR)


if __name__ == "__main__":
    main()
