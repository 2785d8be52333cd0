#pragma once
// What every way of running the game takes on its command line (`aisle sim`, `aisle play`): where
// it starts, who plays, where progress is kept; and the small reader both commands parse with.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/maths/format.h"

namespace app {

struct CatalogueEntry;

struct RunOptions {
  std::string scene;                         // empty: the command's own default
  std::optional<std::pair<int, int>> level;  // --level G.S, both counted from 1
  std::string bot;                           // empty: no bot
  std::optional<std::string> inputFile;
  std::optional<std::string> saveDir;
  std::optional<std::string> assets;
  std::uint64_t seed = 1;
  bool seedGiven = false;  // --seed was given (a recording's own seed gives way to it)
  bool dev = false;  // a development build: the gameplay scene's CanTest may choose the level
  // --clock: what the device's clock says when the session starts (it then runs with the game).
  std::optional<platform::DateTime> clock;
};

// A whole number or a finite decimal within T's range, the whole text and nothing else: no sign
// but "-", no spaces, no hexadecimal, no "inf" or "nan".
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if constexpr (std::is_floating_point_v<T>) {
    double v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::fixed | std::chars_format::scientific);
    if (ec != std::errc() || ptr != last || !std::isfinite(v)) return false;
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(v);
    return true;
  } else {
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
  }
}

// Walks "--flag [value]" arguments one flag at a time.
class OptionReader {
 public:
  OptionReader(const std::vector<std::string>& args, std::string& error) : args_(args), error_(error) {}

  // Moves to the next flag; false when there is none left.
  bool next() { return ++index_ < args_.size(); }
  const std::string& flag() const { return args_[index_]; }
  // The current flag's value, or null with the error set when the command line ends first.
  const std::string* value();
  // Says why the current flag is refused.
  void refuse(std::string message) { error_ = std::move(message); }

 private:
  const std::vector<std::string>& args_;
  std::string& error_;
  size_t index_ = static_cast<size_t>(-1);
};

enum class OptionResult { Taken, NotMine, Refused };

// The text of --clock: "2026-12-24T09:30:00" (this machine's local time), with seconds or not, or
// with "Z" or an offset such as "+01:00"; nullopt when it names no date and time.
std::optional<platform::DateTime> ParseClock(const std::string& text);

// Reads the reader's current flag when it is one of RunOptions'.
OptionResult ParseRunOption(OptionReader& reader, RunOptions& options);

// Makes `assets` (when given) the content folder; false with `error` set when the content folder
// in use does not exist.
bool UseAssetsFolder(const std::optional<std::string>& assets, std::string& error);

// Puts the saved level numbers where catalogue entry (group, sub-level) is played next; false with
// `error` set when the catalogue has no such entry.
bool SelectLevel(std::pair<int, int> level, const std::vector<CatalogueEntry>& catalogue, std::string& error);

}  // namespace app
