#!/usr/bin/env python3
"""caratteri.py OUT SOURCE...: writes to OUT every character the game can write: printable ASCII
(numbers and names are made of it at run time) and every character of the sources' string
literals, with its capital or small twin. The page's fonts are cut to these."""
import re
import sys

LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')


def main():
    out, sources = sys.argv[1], sys.argv[2:]
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in sources:
        with open(path, encoding="utf-8") as f:
            for literal in LITERAL.findall(f.read()):
                for c in literal[1:-1]:
                    chars.update((c, c.upper(), c.lower()))
    chars = sorted(c for c in chars if c.isprintable())
    with open(out, "w", encoding="utf-8") as f:
        f.write("".join(chars) + "\n")


if __name__ == "__main__":
    main()
