#pragma once

#include <sys/types.h>

namespace test {

// The id of a process that has ended and been reaped: a child made for it that exits at once. The
// system could give the id out again, but not within the few calls of a test.
pid_t PidOfEndedProcess();

} // namespace test
