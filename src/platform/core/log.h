#pragma once
// The engine log: info, warnings and errors go to stderr and to an in-memory sink that the sim
// report reads. Safe to call from any thread.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  double time;  // game time when the entry was written
  std::string text;
};

namespace Log {

void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

// Entries written since the last Clear (all levels).
std::vector<LogEntry> Entries();
void Clear();

// Whether entries are echoed to stderr (on by default; tests and the sim turn info off).
void SetEcho(LogLevel minimum);
void SetEchoOff();

// The clock that stamps entries; the game loop points it at game time.
void SetClock(double (*clock)());

const char* LevelName(LogLevel level);

}  // namespace Log
}  // namespace platform
