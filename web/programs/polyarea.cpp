// polyarea's reading: the vertex count, then that many vertex lines; it
// stops where the program does, at a count outside 0 to maxVertices.
#include "web/figure.h"

#include <generated/polyarea_facts.h>

void polyarea::readInput() {
    Integer count = readIntegerStep();
    skipLineStep();
    if (!statementEnds())
        return;
    keep(count);
    if (count >= 0 && count <= maxVertices)
        readPointLines(count);
}
