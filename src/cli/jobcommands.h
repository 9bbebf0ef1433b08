#pragma once

// A job file's commands: run (its steps on its ports, as the same options would) and check
// (what a run would do, sending nothing).
namespace at89::cli {

struct Invocation;

int runJob(const Invocation& call);
int checkJob(const Invocation& call);

} // namespace at89::cli
