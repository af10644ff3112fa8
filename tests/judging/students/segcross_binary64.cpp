// A student's segcross that computes in binary64 (double) and prints with
// printf("%.2f"), and is otherwise careful: the same formulas in the same
// order, the same bounding-box test, zeros written without a sign, and the
// parallel case as the reference handles it (an end point of one segment
// on the other, the one with the smallest x, then y).
#include <cstdio>

namespace {

struct Point {
    double x;
    double y;
};

struct Line {
    double a;
    double b;
    double c;
};

Line lineThrough(Point p, Point q) {
    double a = q.y - p.y;
    double b = p.x - q.x;
    return {a, b, -(a * p.x + b * p.y)};
}

bool inBox(Point e1, Point e2, Point q) {
    double loX = e1.x < e2.x ? e1.x : e2.x;
    double hiX = e1.x < e2.x ? e2.x : e1.x;
    double loY = e1.y < e2.y ? e1.y : e2.y;
    double hiY = e1.y < e2.y ? e2.y : e1.y;
    return loX <= q.x && q.x <= hiX && loY <= q.y && q.y <= hiY;
}

bool same(Point p, Point q) {
    return p.x == q.x && p.y == q.y;
}

double noSign(double v) {
    return v == 0 ? 0.0 : v;
}

// An end point of one segment on the other: in its box and on its line, or
// one of its ends.
bool onSegment(Point q, Point e1, Point e2, Line l) {
    return same(q, e1) || same(q, e2) || (inBox(e1, e2, q) && l.a * q.x + l.b * q.y + l.c == 0);
}

bool commonPoint(const Point p[4], Line l1, Line l2, Point& best) {
    bool found = false;
    for (int k = 0; k < 4; ++k) {
        bool first = k < 2;
        Point e1 = first ? p[2] : p[0];
        Point e2 = first ? p[3] : p[1];
        if (!onSegment(p[k], e1, e2, first ? l2 : l1))
            continue;
        Point q = {noSign(p[k].x), noSign(p[k].y)};
        if (!found || q.x < best.x || (q.x == best.x && q.y < best.y))
            best = q;
        found = true;
    }
    return found;
}

} // namespace

int main() {
    FILE* in = std::fopen("Input.dat", "r");
    if (in == nullptr)
        return 1;
    Point p[4] = {};
    for (Point& q : p)
        if (std::fscanf(in, "%lf %lf", &q.x, &q.y) != 2)
            break;
    std::fclose(in);
    Line l1 = lineThrough(p[0], p[1]);
    Line l2 = lineThrough(p[2], p[3]);
    double d = l1.a * l2.b - l2.a * l1.b;
    bool meet;
    Point c = {};
    if (d == 0) {
        meet = commonPoint(p, l1, l2, c);
    } else {
        c = {noSign((l1.b * l2.c - l2.b * l1.c) / d), noSign(-(l1.a * l2.c - l2.a * l1.c) / d)};
        meet = inBox(p[0], p[1], c) && inBox(p[2], p[3], c);
    }
    FILE* out = std::fopen("output.sol", "w");
    if (out == nullptr)
        return 1;
    if (meet)
        std::fprintf(out, "Tochka peretynu x=%.2f y=%.2f", c.x, c.y);
    else
        std::fprintf(out, "Vidrizki ne peretynayutsia");
    return std::fclose(out) == 0 ? 0 : 1;
}
