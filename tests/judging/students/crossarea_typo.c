/* A student's crossarea that does not compile: a semicolon missing. */
#include <stdio.h>

int main(void) {
    int x1 = 0
    printf("%d.00", x1);
    return 0;
}
