// A student's crossarea on the standard streams that reads only the first
// line of its input (and computes with 64-bit integers).
#include <cstdio>
#include <cstdlib>

int main() {
    char line[256] = "";
    if (std::fgets(line, sizeof line, stdin) == nullptr)
        line[0] = '\0';
    int v[6] = {};
    std::sscanf(line, "%d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    long long x1 = v[0];
    long long y1 = v[1];
    long long x2 = v[2];
    long long y2 = v[3];
    long long x3 = v[4];
    long long y3 = v[5];
    long long s = x1 * y2 - x2 * y1 + x2 * y3 - x3 * y2;
    std::printf("%.2f", static_cast<double>(std::llabs(s)) / 2.0);
    return 0;
}
