"""Expected printer bytes of a 5.25-inch page with the default settings (start row 6, left
margin 3, no comments), assembled from the printed layout of a label sheet row.

usage: python3 print_expected.py OUT LABEL TITLE NAME... [-- LABEL TITLE NAME...]
       python3 print_expected.py OUT --full
A name ending in "/" is a directory. Writes the bytes of one page to OUT. --full is the fullest
page: all 12 labels, "DISK 1" to "DISK 12", each holding F01.TXT to F45.TXT.
"""
import sys

START_ROW = 6
LEFT_MARGIN = 3
SEPARATOR = b"\xc4"


def esc(text):
    return b"\x1b" + text.encode("ascii")


LARGE = esc("(s10H") + esc("(s12V")
SMALL = esc("(s20H") + esc("(s6V")
VMI5 = esc("&l5C")
VMI8 = esc("&l8C")
BOLD, MEDIUM = esc("(s3B"), esc("(s0B")
ITALIC, UPRIGHT = esc("(s1S"), esc("(s0S")
PORTRAIT_PC8 = esc("&l0O") + esc("(10U")
SERIF = PORTRAIT_PC8 + esc("(s0u1p10v0s0b5t2Q")
SANS = PORTRAIT_PC8 + esc("(s0u1p10v0s0b4t2Q")
COURIER = PORTRAIT_PC8 + esc("(s0u0p10h12v0s0b3t2Q")
CRLF = b"\r\n"


def column(label):
    return max(LEFT_MARGIN - 2, 0) if label % 2 == 1 else LEFT_MARGIN + 39


def place(label, line):
    row = START_ROW + 9 * ((label - 1) // 2) + line
    out = esc("&a%dR" % row) + esc("&a%dC" % column(label))
    if label % 2 == 0:  # the right-hand label sits 1/20 inch further right
        out += SMALL + b" " + LARGE
    return out


def margin(col):
    return esc("&a%dL" % col)


def header(label, title, filled):
    separator = SEPARATOR if filled else b"\x00"
    return (LARGE + VMI5 + CRLF + VMI8 + place(label, 0) + BOLD + margin(0) + SERIF + SANS + title +
            COURIER + place(label, 1) + margin(0) + separator * 38 + place(label, 2))


def cell(name):
    text, directory = name
    styled = BOLD + ITALIC if directory else b""
    return styled + SMALL + VMI5 + text.ljust(12) + b" " + MEDIUM + UPRIGHT


def page(labels):
    out = b""
    for first in (1, 3, 5, 7, 9, 11):
        pair = (first, first + 1)
        if not any(n in labels for n in pair):
            out += VMI8 + LARGE
            continue
        out += VMI5 + CRLF + VMI8
        for n in pair:
            title, _ = labels.get(n, (b"", []))
            out += header(n, title, n in labels)
        out += COURIER + place(first, 1) + margin(column(first)) + VMI5 + SMALL + MEDIUM + CRLF
        for line in range(9):
            for n in pair:
                names = labels.get(n, (b"", []))[1]
                for slot in range(line * 5, line * 5 + 5):
                    out += cell(names[slot] if slot < len(names) else (b" ", False))
                out += LARGE + esc("&a%dC" % (LEFT_MARGIN + 39)) + SMALL + SMALL + b" " + LARGE
            out += CRLF + LARGE + margin(column(first)) + SMALL
        out += VMI8 + LARGE
    return out + b"\x0c" + esc("E")


def full_sheet():
    names = ["F%02d.TXT" % i for i in range(1, 46)]
    return [[str(n), "DISK %d" % n, *names] for n in range(1, 13)]


def main(argv):
    if argv[1:] == ["--full"]:
        write(argv[0], full_sheet())
        return
    out_path, groups, current = argv[0], [], []
    for arg in argv[1:]:
        if arg == "--":
            groups.append(current)
            current = []
        else:
            current.append(arg)
    groups.append(current)
    write(out_path, groups)


def write(out_path, groups):
    labels = {}
    for group in groups:
        names = [(n.rstrip("/").encode("cp437"), n.endswith("/")) for n in group[2:]]
        labels[int(group[0])] = (group[1].encode("cp437"), names)
    with open(out_path, "wb") as out:
        out.write(page(labels))


if __name__ == "__main__":
    main(sys.argv[1:])
