/*
 * Keeps log entries in one shared sink and echoes them to stderr from a minimum level up.
 * Functions that touch the sink hold its mutex, so writes and settings from several threads take
 * turns. Echo settings filter stderr alone.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <mutex>

namespace platform::Log {
namespace {

struct Sink {
  std::mutex mutex;
  std::vector<LogEntry> entries;
  bool echo = true;
  LogLevel echoMinimum = LogLevel::Info;
  double (*clock)() = nullptr;
};

Sink& sink() {
  static Sink s;
  return s;
}

}  // namespace

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Write(LogLevel level, std::string_view text) {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  // Called under the mutex, so the clock must not log itself; without a clock the time is 0.
  double time = s.clock ? s.clock() : 0.0;
  s.entries.push_back(LogEntry{level, time, std::string(text)});
  // Needs LogLevel in rising order: with minimum Warning (1), Info (0) is stored, not printed.
  if (s.echo && level >= s.echoMinimum) {
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
  }
}

void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

std::vector<LogEntry> Entries() {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  // A copy, so later writes or Clear leave the caller's list alone.
  return s.entries;
}

void Clear() {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  s.entries.clear();
}

void SetEcho(LogLevel minimum) {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  s.echo = true;
  s.echoMinimum = minimum;
}

void SetEchoOff() {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  s.echo = false;
}

void SetClock(double (*clock)()) {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  s.clock = clock;
}

}  // namespace platform::Log
