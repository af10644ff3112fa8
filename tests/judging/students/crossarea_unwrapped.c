/* A student's crossarea on the standard streams, in C: six numbers read by
   scanf's %lld (decimal only), the sum of the cross products in 64 bits,
   so that a sum beyond 32 bits does not wrap around as the reference's
   does. */
#include <stdio.h>
#include <stdlib.h>

int main(void) {
    long long v[6] = {0};
    for (int i = 0; i < 6; ++i)
        if (scanf("%lld", &v[i]) != 1)
            break;
    long long s = v[0] * v[3] - v[2] * v[1] + v[2] * v[5] - v[4] * v[3];
    printf("%.2f", (double)llabs(s) / 2.0);
    return 0;
}
