#pragma once
// JSON text from outside the program (content files, input scripts, stored records, remote values),
// read one way: at most kMaxBytes of text nested at most kMaxDepth deep, and every failure of the
// parser (malformed text, a number no double holds, too deep a nesting) given back as a message,
// never thrown. Messages quote a value through Describe, which stays short however big or deep the
// value is.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform::JsonText {

inline constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;
inline constexpr std::string_view kMaxBytesText = "4 MiB";
inline constexpr int kMaxDepth = 100;

// The deepest nesting of lists and objects in the text (brackets inside texts do not count),
// stopping once it passes `limit`.
int NestingDepth(std::string_view text, int limit);

// The parsed value, or nothing with `error` set: "malformed JSON: ...", "number out of range: ...",
// "nested more than 100 deep" or "larger than 4 MiB". The text is read by nlohmann's parser, whose
// messages these are, once its nesting was checked. (Content files are read into a document of
// their own instead: content_document.h.)
std::optional<nlohmann::json> Parse(std::string_view text, std::string& error);
std::optional<nlohmann::ordered_json> ParseOrdered(std::string_view text, std::string& error);

// A JSON value as short text for a message: its first `limit` characters, with "..." when cut.
// Only as much of the value is looked at as the text needs, and bytes that are not UTF-8 show as
// U+FFFD.
std::string Describe(const nlohmann::json& value, std::size_t limit = 40);
std::string Describe(const nlohmann::ordered_json& value, std::size_t limit = 40);

// What tells one state of a file from another without reading it: the file's place (device and
// inode), its size and the times it was last written and changed, to the nanosecond. `settled` says
// that both times lay well before the moment the stamp was taken: a file system keeps its times in
// steps (of a clock tick, or of seconds on some), so a file written twice within one step can keep
// the same stamp, and only a settled stamp proves that no later write leaves it unchanged.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t writtenNs = 0;
  std::int64_t changedNs = 0;
  bool settled = false;

  // The same file in the same state, whether or not either stamp is settled.
  bool SameState(const FileStamp& other) const;
};

// The stamp of a regular file, or nothing when it cannot be asked or is no regular file.
std::optional<FileStamp> StampOf(const std::string& file);

// The whole text of a file of at most kMaxBytes, or nothing with `error` set: "cannot be read" or
// "larger than 4 MiB". A regular file's stamp, taken when it was opened, goes to `stamp` (an empty,
// unsettled one for anything else).
std::optional<std::string> ReadFile(const std::string& file, std::string& error, FileStamp* stamp = nullptr);

// The whole text of a plain (regular) file, read as ReadFile reads it. The file is opened without
// waiting, so that a pipe or a device of that name is turned down at once instead of being waited
// on; such a one, and a file that is not there, is `missing` ("is no plain file", "cannot be read").
std::optional<std::string> ReadPlainFile(const std::string& file, std::string& error, bool& missing);

// Whether a file can be read and holds exactly `text`, read piece by piece without being kept.
bool FileHolds(const std::string& file, std::string_view text);

}  // namespace platform::JsonText
