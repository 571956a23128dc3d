// Makes AFL++'s classic GCC instrumentation count into the coverage map of AFL++'s run-time
// (afl-compiler-rt.o), so that the run-time's fork server, persistent loop and shared-memory
// input serve the fuzzers.
//
// Code compiled by afl-g++ in classic mode carries its own small run-time: the first block it
// runs looks for a map in __afl_global_area_ptr and, finding none, attaches the map and starts
// a fork server of the old kind, which knows neither persistent mode nor shared-memory input.
// afl-fuzz then waits on a persistent child that never reports, and every input times out.
// Pointing __afl_global_area_ptr at the run-time's map before any instrumented code runs keeps
// that old fork server from ever starting. This file is compiled without instrumentation
// (fuzz/afl-compile), else its own first block would start it.

extern "C" {
extern unsigned char *__afl_area_ptr;        // the run-time's map (a stand-in until attached)
extern unsigned char *__afl_global_area_ptr; // what classic instrumentation counts into
}

namespace {

// After the run-time's own constructors (which attach the shared map, priorities 0 to 5),
// before every constructor of the instrumented code (the default priority).
__attribute__((constructor(101))) void shareCoverageMap() {
  __afl_global_area_ptr = __afl_area_ptr;
}

} // namespace
