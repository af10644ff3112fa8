// segcross's reading: four end points, one a line.
#include "web/figure.h"

#include <generated/segcross_facts.h>

void segcross::readInput() {
    readPointLines(4);
}
