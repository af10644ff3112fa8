"""crossarea with int(): right for decimal numbers, a traceback for any
other form."""

import sys

x1, y1, x2, y2, x3, y3 = (int(t) for t in (sys.stdin.read().split() + ["0"] * 6)[:6])
s = x1 * y2 - x2 * y1 + x2 * y3 - x3 * y2
print("%.2f" % (abs(s) / 2), end="")
