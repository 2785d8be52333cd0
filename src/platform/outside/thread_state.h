#pragma once
// Whether the operating system reports a thread as stopped (halted by a signal or by a tracer), as
// Linux gives it in the state letter of /proc/thread-self/stat.

#include <string_view>

namespace platform {

// The state letter of a stat line "pid (name) S ..." ("T" or "t" is stopped). The name may hold
// spaces and parentheses, so the state is read after the last ")". False for a line that has none.
bool StatReportsStopped(std::string_view statLine);

// The calling thread's own report; false when it cannot be read.
bool CurrentThreadStopped();

}  // namespace platform
