// crossarea's reading: six integers, then the rest of the line.
#include "web/figure.h"

#include <generated/crossarea_facts.h>

void crossarea::readInput() {
    Integer read[6];
    for (Integer& value : read)
        value = readIntegerStep();
    skipLineStep();
    if (!statementEnds())
        return;
    for (Integer value : read)
        keep(value);
}
