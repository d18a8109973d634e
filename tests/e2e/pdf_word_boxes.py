#!/usr/bin/env python3
# Reads a PDF back with poppler (pdftotext -bbox) and prints one line a page: its size in points,
# then its words. Fails (status 1, naming the word) when a word's box comes nearer than MARGIN
# points to an edge of its page, or leaves it. Usage: pdf_word_boxes.py FILE.pdf MARGIN
import subprocess
import sys
import xml.etree.ElementTree as ElementTree


def main():
    path, margin = sys.argv[1], float(sys.argv[2])
    xhtml = subprocess.run(["pdftotext", "-bbox", path, "-"], check=True, capture_output=True).stdout
    root = ElementTree.fromstring(xhtml)
    failed = False
    for number, page in enumerate(root.iter("{http://www.w3.org/1999/xhtml}page"), start=1):
        width, height = float(page.get("width")), float(page.get("height"))
        words = []
        for word in page.iter("{http://www.w3.org/1999/xhtml}word"):
            box = [float(word.get(k)) for k in ("xMin", "yMin", "xMax", "yMax")]
            words.append(word.text)
            inside = box[0] >= margin and box[1] >= margin and box[2] <= width - margin and box[3] <= height - margin
            if not inside:
                print(f"page {number} ({width:g} x {height:g}): the word {word.text!r} at {box} is not "
                      f"{margin:g} points inside", file=sys.stderr)
                failed = True
        print(f"{width:g}x{height:g} " + " ".join(words))
    return 1 if failed else 0


sys.exit(main())
