#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace vto {

// The hang watcher's sampler: takes the stack of the main thread from inside the process.
// A signal makes the main thread unwind its own stack into a buffer made in advance, which
// costs it some microseconds; naming the frames happens afterwards, on the calling thread,
// from the symbol tables of the loaded files. Nothing is started, attached or stopped.
namespace HangWatcherSampler {

// One stack, innermost frame first. The first address is where the thread was interrupted;
// the others are return addresses.
using Stack = std::vector<std::uintptr_t>;

// Installs the signal handler and readies the unwinder, so that the handler itself neither
// loads nor allocates anything. Called once per process, before the first capture; more
// calls do nothing.
void install();

// A stack, and how long taking it held the sampled thread.
struct Sample {
  Stack stack;
  std::chrono::nanoseconds held{0};
};

// Takes the stack of the thread with the kernel id `thread` of this process, waiting at most
// `limit` for it to answer; a thread that does not answer in time (blocked in the kernel, the
// signal blocked) gives none, and a late answer is dropped. One capture at a time per
// process: another thread's capture under way gives none at once.
std::optional<Sample> capture(int thread, std::chrono::milliseconds limit);

// The frames one per line: number, address, function and offset where a symbol table names
// it, and the file it belongs to.
QString describe(const Stack &stack);

} // namespace HangWatcherSampler

} // namespace vto
