// Raises in the calling process what a Control-C becomes on this system,
// for the stop probe. One source file per system provides it.
#pragma once

void raiseInterrupt();
