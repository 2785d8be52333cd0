#pragma once
// The persistent key-value store: integer, float and text values by text key, with a default on read
// and an explicit flush, kept in an SQLite file in the save directory.
//
// Every write lands in an in-memory table at once, so the next read sees it; the file is brought up to
// date in one transaction on Flush(), on destruction, and once a write has waited longer than the
// auto-flush delay (checked on each write and by FlushIfDue). A flush that returned survives the
// process being killed (and a power cut): the file runs with a write-ahead log and a full sync on
// commit. A write that fails is logged once and kept in memory; it is tried again a delay later.
//
// A file that is not a store of this game (garbage, a damaged page, another layout) is reported with
// Log::Error, moved aside to "<file>.corrupt-<n>" with its bytes untouched, and replaced by a fresh
// store. A stored text that is not UTF-8 is a damaged value: reported, read as the default, and
// removed from the file with the next flush. A location that cannot be written (a directory that
// cannot be created, a read-only file or file system, a full disk) is reported the same way and the
// store keeps its values in memory for the run, starting from what the file holds when it can
// still be read.
//
// All members are safe to call from any thread.

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// One stored key with its value, as listed by KeyValueStore::Entries. Only the field of `type` is
// meaningful.
struct StoreEntry {
  enum class Type { Int, Float, String };

  std::string key;
  Type type = Type::Int;
  int i = 0;
  float f = 0.0f;
  std::string s;
};

const char* StoreTypeName(StoreEntry::Type type);  // "int", "float", "text"

class KeyValueStore {
 public:
  // Opens (or creates) the store in `file`, creating its parent directories. Never throws; see the
  // comment at the top for what happens to a damaged file or an unusable location.
  static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file);
  // A store that lives in memory only.
  static std::unique_ptr<KeyValueStore> InMemory();

  ~KeyValueStore();  // flushes
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Reads return the default when the key is absent or holds a value of another type.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

  // Writes replace the value and its type.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes every change since the last flush to the file in one transaction. Returns false (and logs
  // an error) when the file could not be written; the changes are kept and tried again next time.
  // Always true for a store in memory.
  bool Flush();

  // Flushes when a change has waited the auto-flush delay (or, after a failed write, when that long
  // has passed since the failure); the game calls it every frame, so changes reach the file on
  // their own. The result is Flush()'s, true when nothing was due.
  bool FlushIfDue();

  // The longest a write waits in memory before FlushIfDue or a later write flushes it; std::nullopt
  // leaves flushing to Flush() and destruction alone. Two seconds by default.
  void SetAutoFlushDelay(std::optional<std::chrono::milliseconds> delay);

  // Every key with its type and value, sorted by key.
  std::vector<StoreEntry> Entries() const;

  // The file asked for (empty for a store made in memory).
  const std::filesystem::path& File() const { return file_; }
  // Whether values reach a file; false for a store in memory and for one that fell back to memory.
  bool IsPersistent() const;

 private:
  struct Disk;
  struct StringLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a < b; }
  };
  using Value = std::variant<int, float, std::string>;
  using Table = std::map<std::string, Value, StringLess>;

  explicit KeyValueStore(std::filesystem::path file);
  static std::unique_ptr<Disk> openDisk(const std::filesystem::path& file, Table& values,
                                        std::vector<std::string>& damaged);

  template <typename T>
  void write(std::string_view key, T value);
  void markChanged(std::string_view key);
  void forgetChanges();  // after a flush: the keys' nodes are kept for the next changes
  void flushIfDue();
  bool flushLocked();

  std::filesystem::path file_;
  std::unique_ptr<Disk> disk_;  // null while in memory
  mutable std::mutex mutex_;
  Table values_;
  using ChangedKeys = std::set<std::string, StringLess>;
  ChangedKeys changed_;  // keys written or deleted since the last flush
  // The nodes of keys flushed before, reused for the next changes, so that a change between two
  // timed flushes takes no memory once as many keys have changed before.
  std::vector<ChangedKeys::node_type> spareChanges_;
  bool clearedAll_ = false;                     // DeleteAll since the last flush
  std::chrono::steady_clock::time_point firstChange_;
  std::optional<std::chrono::milliseconds> autoFlushDelay_ = std::chrono::seconds(2);
  bool flushFailing_ = false;
};

// The program-wide current store, which the game's saved data reads on every access.
namespace Prefs {

// Makes `store` the current store (not owned; it must outlive its use). nullptr goes back to the
// built-in store in memory.
void Use(KeyValueStore* store);
// The current store; a store in memory, shared by the whole program, when none was set.
KeyValueStore& Current();

// Uses a store for the lifetime of this object, then puts back the one that was current before.
class ScopedUse {
 public:
  explicit ScopedUse(KeyValueStore* store);
  ~ScopedUse();
  ScopedUse(const ScopedUse&) = delete;
  ScopedUse& operator=(const ScopedUse&) = delete;

 private:
  KeyValueStore* previous_;
};

}  // namespace Prefs

// The directory for saved data: `flag` (the --save-dir value), else $AISLE_SAVE_DIR, else
// $XDG_DATA_HOME/aisle (when absolute), else ~/.local/share/aisle. Empty values count as unset.
std::filesystem::path SaveDirectory(const std::optional<std::string>& flag);

// The store file inside a save directory.
std::filesystem::path StoreFileIn(const std::filesystem::path& saveDirectory);

}  // namespace platform
