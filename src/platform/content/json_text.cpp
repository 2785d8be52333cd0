#include "platform/content/json_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>


namespace platform::JsonText {
namespace {

// How long before a stamp is taken a file's times must lie for the stamp to be settled: the
// coarsest step a file system keeps them in (two seconds, on FAT). A write after the stamp is
// taken then lands in a later step and changes the stamp.
constexpr std::int64_t kSettledNs = 2'000'000'000;

std::int64_t nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The clock file times are kept by.
std::int64_t wallClockNs() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return nanoseconds(now);
}

// The stamp of a file's status, asked after `now` was read.
FileStamp stampOf(const struct stat& status, std::int64_t now) {
  FileStamp stamp;
  stamp.device = static_cast<std::uint64_t>(status.st_dev);
  stamp.inode = static_cast<std::uint64_t>(status.st_ino);
  stamp.size = static_cast<std::int64_t>(status.st_size);
  stamp.writtenNs = nanoseconds(status.st_mtim);
  stamp.changedNs = nanoseconds(status.st_ctim);
  stamp.settled = now - std::max(stamp.writtenNs, stamp.changedNs) >= kSettledNs;
  return stamp;
}

std::string tooLarge() { return "larger than " + std::string(kMaxBytesText); }

template <class Json>
std::optional<Json> parse(std::string_view text, std::string& error) {
  if (text.size() > kMaxBytes) {
    error = tooLarge();
    return std::nullopt;
  }
  if (NestingDepth(text, kMaxDepth) > kMaxDepth) {
    error = "nested more than " + std::to_string(kMaxDepth) + " deep";
    return std::nullopt;
  }
  try {
    return Json::parse(text);
  } catch (const typename Json::out_of_range& e) {
    // A number no double holds, like 1e999.
    error = std::string("number out of range: ") + e.what();
  } catch (const typename Json::exception& e) {
    error = std::string("malformed JSON: ") + e.what();
  }
  return std::nullopt;
}

// Appends the start of `value`'s text to `out` until `out` is longer than `limit`. The nesting of
// what is looked at is bounded by the limit too: each level writes at least one character.
template <class Json>
void describeInto(const Json& value, std::string& out, std::size_t limit) {
  if (out.size() > limit) return;
  auto scalar = [&](const Json& j) { out += j.dump(-1, ' ', false, Json::error_handler_t::replace); };
  if (value.is_object()) {
    out += '{';
    bool first = true;
    for (auto it = value.begin(); it != value.end() && out.size() <= limit; ++it) {
      if (!first) out += ',';
      first = false;
      scalar(Json(it.key().substr(0, limit)));
      out += ':';
      describeInto(it.value(), out, limit);
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    bool first = true;
    for (auto it = value.begin(); it != value.end() && out.size() <= limit; ++it) {
      if (!first) out += ',';
      first = false;
      describeInto(*it, out, limit);
    }
    out += ']';
  } else if (value.is_string()) {
    scalar(Json(value.template get_ref<const std::string&>().substr(0, limit + 1)));
  } else {
    scalar(value);
  }
}

template <class Json>
std::string describe(const Json& value, std::size_t limit) {
  std::string text;
  describeInto(value, text, limit);
  if (text.size() <= limit) return text;
  // Cut at a character's start, so the text stays UTF-8.
  std::size_t cut = limit > 3 ? limit - 3 : 0;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

}  // namespace

int NestingDepth(std::string_view text, int limit) {
  // The bytes that matter outside texts: a quote and the four brackets.
  static constexpr auto kMarks = [] {
    std::array<bool, 256> marks{};
    for (unsigned char c : std::string_view("\"[]{}")) marks[c] = true;
    return marks;
  }();
  int depth = 0, deepest = 0;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char* at = begin; at < end; ++at) {
    const char c = *at;
    if (!kMarks[static_cast<unsigned char>(c)]) continue;
    if (c == '"') {
      // Over the text to its closing quote: the first quote after an even run of backslashes (an
      // odd run escapes it). A text left open runs to the end.
      const char* const opening = at;
      for (;;) {
        at = static_cast<const char*>(std::memchr(at + 1, '"', static_cast<size_t>(end - at - 1)));
        if (!at) return deepest;
        const char* run = at;
        while (run - 1 > opening && run[-1] == '\\') --run;
        if ((at - run) % 2 == 0) break;
      }
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

std::optional<nlohmann::json> Parse(std::string_view text, std::string& error) {
  return parse<nlohmann::json>(text, error);
}

std::optional<nlohmann::ordered_json> ParseOrdered(std::string_view text, std::string& error) {
  return parse<nlohmann::ordered_json>(text, error);
}

std::string Describe(const nlohmann::json& value, std::size_t limit) { return describe(value, limit); }
std::string Describe(const nlohmann::ordered_json& value, std::size_t limit) { return describe(value, limit); }

bool FileHolds(const std::string& file, std::string_view text) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::array<char, 16 * 1024> piece;
  std::size_t compared = 0;
  bool same = false;
  for (;;) {
    const ssize_t got = ::read(fd, piece.data(), piece.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      same = got == 0 && compared == text.size();
      break;
    }
    const auto length = static_cast<std::size_t>(got);
    if (length > text.size() - compared || std::memcmp(piece.data(), text.data() + compared, length) != 0) break;
    compared += length;
  }
  ::close(fd);
  return same;
}

bool FileStamp::SameState(const FileStamp& other) const {
  return device == other.device && inode == other.inode && size == other.size && writtenNs == other.writtenNs &&
         changedNs == other.changedNs;
}

std::optional<FileStamp> StampOf(const std::string& file) {
  const std::int64_t now = wallClockNs();
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return stampOf(status, now);
}

namespace {

// The whole text of an open file, as ReadFile gives it; `status` is the file's, asked at `now` (a
// plain file's when `sized`).
std::optional<std::string> readOpen(int fd, const struct stat& status, bool sized, std::int64_t now, std::string& error,
                                    FileStamp* stamp) {
  // Read straight into the text, in pieces, up to one byte past the cap: a file that gives more is
  // refused without reading it all. A file's size makes the first piece hold it all; a pipe or a
  // device has no size to ask for beforehand.
  if (stamp) *stamp = sized ? stampOf(status, now) : FileStamp{};
  const auto sizeWhenOpened = sized ? static_cast<std::uintmax_t>(status.st_size) : 0;
  const std::size_t piece =
      sized ? static_cast<std::size_t>(std::min<std::uintmax_t>(sizeWhenOpened, kMaxBytes)) + 1 : 64 * 1024;
  std::string text;
  bool failed = false;
  while (text.size() <= kMaxBytes) {
    const std::size_t had = text.size();
    text.resize(had + piece);
    ssize_t got = 0;
    std::size_t filled = 0;
    // A piece is filled until the file ends or fails, as a stream's read fills it.
    while (filled < piece) {
      got = ::read(fd, text.data() + had + filled, piece - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      filled += static_cast<std::size_t>(got);
      // A regular file that gave as much as its size and not the byte past it has ended: no read
      // more is needed to be told so. One that grew since it was opened gives that byte, and is
      // read on to its end.
      if (sized && had == 0 && filled == sizeWhenOpened) break;
    }
    text.resize(had + filled);
    if (got < 0) {
      failed = true;
      break;
    }
    if (filled < piece) break;  // the end of the file
  }
  if (failed) {
    error = "cannot be read";
    return std::nullopt;
  }
  if (text.size() > kMaxBytes) {
    error = tooLarge();
    return std::nullopt;
  }
  return text;
}

}  // namespace

std::optional<std::string> ReadFile(const std::string& file, std::string& error, FileStamp* stamp) {
  // The system's own calls: a stream would set up its buffer and locale for each file, which costs
  // more than reading a small content file.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot be read";
    return std::nullopt;
  }
  const std::int64_t now = wallClockNs();
  struct stat status {};
  const bool sized = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  std::optional<std::string> text = readOpen(fd, status, sized, now, error, stamp);
  ::close(fd);
  return text;
}

std::optional<std::string> ReadPlainFile(const std::string& file, std::string& error, bool& missing) {
  missing = false;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    missing = errno == ENOENT || errno == ENOTDIR;
    error = "cannot be read";
    return std::nullopt;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    missing = true;
    error = "is no plain file";
    return std::nullopt;
  }
  std::optional<std::string> text = readOpen(fd, status, true, 0, error, nullptr);
  ::close(fd);
  return text;
}

}  // namespace platform::JsonText
