/*
 * Reads the calling thread's stat line from /proc and takes the state letter from it.
 */
#include "platform/outside/thread_state.h"

#include <fstream>
#include <string>

namespace platform {

bool StatReportsStopped(std::string_view statLine) {
  // For "7 (a) b) T 1" the last parenthesis leads to T; the first would lead to b.
  const std::size_t close = statLine.rfind(')');
  if (close == std::string_view::npos) return false;
  const std::size_t state = statLine.find_first_not_of(' ', close + 1);
  if (state == std::string_view::npos) return false;
  return statLine[state] == 'T' || statLine[state] == 't';
}

bool CurrentThreadStopped() {
  std::ifstream stat("/proc/thread-self/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  return StatReportsStopped(line);
}

}  // namespace platform
