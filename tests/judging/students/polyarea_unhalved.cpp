// A student's polyarea that forgets to halve the shoelace sum. Otherwise a
// typical first attempt: fscanf for the numbers, doubles, printf.
#include <cmath>
#include <cstdio>

int main() {
    FILE* in = std::fopen("input.dat", "r");
    if (in == nullptr)
        return 1;
    int n = 0;
    if (std::fscanf(in, "%d", &n) != 1 || n < 0)
        n = 0;
    if (n > 99)
        n = 99;
    double x[100] = {};
    double y[100] = {};
    for (int i = 0; i < n; ++i)
        if (std::fscanf(in, "%lf %lf", &x[i], &y[i]) != 2)
            break;
    std::fclose(in);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        sum += x[i] * y[j] - x[j] * y[i];
    }
    FILE* out = std::fopen("output.sol", "w");
    if (out == nullptr)
        return 1;
    std::fprintf(out, "%.2f", std::fabs(sum));
    return std::fclose(out) == 0 ? 0 : 1;
}
