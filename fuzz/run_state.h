// Force-included into the shared library and the programs' main procedures
// in the fuzzing build: their static variables go into two sections of their
// own, so that a fuzz target can put every one of them back to its start-up
// value before each run (restoreRunState in fuzz/in_process_run.cpp).
// Nothing else is in them.
#pragma clang section bss = "geombatch_run_zero" data = "geombatch_run_data"
