"""A student's polyarea in binary64: every number read in turn with
float(), the shoelace sum in doubles, printed with "%.2f", which rounds an
exact half hundredth to even where the reference rounds it away from
zero."""

with open("input.dat") as f:
    words = f.read().split()
count = int(words[0]) if words else 0
numbers = [float(w) for w in words[1 : 1 + 2 * count]]
numbers += [0.0] * (2 * count - len(numbers))
points = list(zip(numbers[0::2], numbers[1::2]))
total = 0.0
for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
    total += x1 * y2 - x2 * y1
with open("output.sol", "w") as f:
    f.write("%.2f" % (abs(total) / 2))
