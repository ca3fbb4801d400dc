#!/usr/bin/env python3
"""The size of the smallest text of each page of printed PDFs, read with poppler's pdftotext.

    python3 scripts/page-text-sizes.py [--under N] FILE.pdf...

prints one line a page: the file, the page number, the smallest text size in points and the
page's first words; --under N lists only the pages whose smallest text is under N points. A
word's size is its box's height over the face's height (ascent and descent, 1.117 of the size
for Liberation Sans, the face the pages name); the page's header and footer count as well.
"""
import re
import subprocess
import sys

FACE_HEIGHT = 1.117
WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>')


def page_sizes(pdf):
    """Each page's smallest text size and its first words."""
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True, check=True).stdout
    pages = []
    for page in out.split("<page ")[1:]:
        words = [(float(m[3]) - float(m[1]), m[4]) for m in WORD.findall(page) if m[4].strip()]
        smallest = min((h for h, _ in words), default=0) / FACE_HEIGHT
        pages.append((smallest, " ".join(w for _, w in words[:12])))
    return pages


def main(argv):
    under = None
    files = []
    i = 0
    while i < len(argv):
        if argv[i] == "--under" and i + 1 < len(argv):
            under = float(argv[i + 1])
            i += 2
            continue
        files.append(argv[i])
        i += 1
    if not files:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    count = 0
    for pdf in files:
        for n, (size, words) in enumerate(page_sizes(pdf), 1):
            if under is not None and (size == 0 or size >= under):
                continue
            count += 1
            print(f"{pdf}\t{n}\t{size:.2f}\t{words}")
    return 1 if under is not None and count else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
