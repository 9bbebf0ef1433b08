#pragma once

// A serial-number file's numbers as a person looks after them: serials list FILE (the next
// number, those given back, those reserved by runs) and serials release FILE NUMBER [--force].
namespace at89::cli {

struct Invocation;

int runSerials(const Invocation& call);

} // namespace at89::cli
