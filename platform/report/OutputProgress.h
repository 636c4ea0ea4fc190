#pragma once
#include <functional>

namespace report {

// Told after each page an output has written (1-based, of `total`); returns
// false to cancel the output.
using OutputProgress = std::function<bool(int page, int total)>;

// Ends an output (file, printer) that its progress callback called off; the
// output has left no file behind and the earlier one stands.
struct OutputCancelled {};

}  // namespace report
