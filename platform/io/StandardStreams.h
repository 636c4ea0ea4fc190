#pragma once

namespace io {

// A program started with standard input, output or error closed would hand
// those numbers to the next files it opens (the database, the PDF being
// written), and a write meant for the terminal would land in them. Each closed
// one is taken by /dev/null opened read-only: it is occupied, and a write to it
// fails instead of going anywhere. Call first thing in main().
void reserveClosedStandardStreams();

// Whether descriptor `fd` can take writes (open, and not read-only).
bool acceptsWrites(int fd);

}  // namespace io
