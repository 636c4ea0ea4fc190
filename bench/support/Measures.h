#pragma once
#include <chrono>
#include <vector>

namespace benchsupport {

// A steady-clock duration in milliseconds.
inline double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The middle value (the upper one of an even count); 0 for none.
double median(std::vector<double> values);

// This process's own peak resident memory (VmHWM) in kB; unlike getrusage it
// does not carry a parent's peak over an exec. 0 when unknown.
long peakKb();

// Starts this process's peak resident memory over from the current size, so
// peakKb() afterwards measures one stretch of work. False when the system refuses.
bool resetPeak();

}  // namespace benchsupport
