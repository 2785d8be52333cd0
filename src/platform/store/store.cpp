#include "platform/store/store.h"

#include <fmt/format.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/maths/utf8.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Marks a file as this game's store ("ASLE"), and the layout of its table.
constexpr int kApplicationId = 0x41534c45;
constexpr int kLayoutVersion = 1;

// The store's only table. The CHECK keeps each value's storage class in line with its type. SQLite
// has no NaN, so a float NaN is kept as NULL.
constexpr const char* kCreateTable =
    "CREATE TABLE entries ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'text')),"
    " value CHECK ((type = 'int' AND typeof(value) = 'integer')"
    " OR (type = 'float' AND typeof(value) IN ('real', 'null'))"
    " OR (type = 'text' AND typeof(value) = 'text'))"
    ") WITHOUT ROWID";

// An SQLite call failed; `code` is its result code.
struct DatabaseError : std::runtime_error {
  DatabaseError(int resultCode, const std::string& message) : std::runtime_error(message), code(resultCode) {}
  int code;
};

// The file opened but is not a usable store of this game.
struct DamagedFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};

bool isDamageCode(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

[[noreturn]] void fail(sqlite3* db, int code) {
  throw DatabaseError(code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(statement);
    fail(db, rc);
  }
  return Statement(statement);
}

void exec(sqlite3* db, const char* sql) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) fail(db, rc);
}

// Steps a statement that returns no rows we need, and makes it ready for the next use.
void run(sqlite3* db, sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail(db, rc);
}

// A column (the first unless told) of every row of `sql`, as text.
std::vector<std::string> queryColumn(sqlite3* db, const char* sql, int column = 0) {
  Statement statement = prepare(db, sql);
  std::vector<std::string> rows;
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), column));
    rows.emplace_back(text ? text : "");
  }
  if (rc != SQLITE_DONE) fail(db, rc);
  return rows;
}

long long queryInteger(sqlite3* db, const char* sql) {
  Statement statement = prepare(db, sql);
  int rc = sqlite3_step(statement.get());
  if (rc != SQLITE_ROW) fail(db, rc == SQLITE_DONE ? SQLITE_ERROR : rc);
  return sqlite3_column_int64(statement.get(), 0);
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

fs::path withSuffix(fs::path file, std::string_view suffix) {
  file += std::string(suffix);
  return file;
}

// The files SQLite keeps beside a database.
constexpr std::string_view kSidecars[] = {"-wal", "-shm", "-journal"};

// Anything there, even a dangling link or a path we cannot look at, counts as taken.
bool pathTaken(const fs::path& file) {
  std::error_code ec;
  return fs::symlink_status(file, ec).type() != fs::file_type::not_found;
}

// Moves a damaged store and its sidecar files to the first free "<file>.corrupt-<n>" name.
std::optional<fs::path> moveAside(const fs::path& file, std::string& error) {
  for (int n = 1; n < 100000; ++n) {
    fs::path target = withSuffix(file, ".corrupt-" + std::to_string(n));
    bool taken = pathTaken(target);
    for (std::string_view sidecar : kSidecars) taken = taken || pathTaken(withSuffix(target, sidecar));
    if (taken) continue;
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
      error = ec.message();
      return std::nullopt;
    }
    for (std::string_view sidecar : kSidecars) {
      fs::path from = withSuffix(file, sidecar);
      if (pathTaken(from)) {
        // A log left behind would be replayed into the fresh store, so this must not fail either.
        fs::rename(from, withSuffix(target, sidecar), ec);
        if (ec) {
          error = fmt::format("{}: {}", from.string(), ec.message());
          return std::nullopt;
        }
      }
    }
    return target;
  }
  error = "no free name to move it to";
  return std::nullopt;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Checks that an open database is a store of this game, or a fresh empty file; true for a fresh one.
// Throws DamagedFile, or DatabaseError.
bool checkStore(sqlite3* db) {
  std::vector<std::string> check = queryColumn(db, "PRAGMA quick_check(5)");
  if (check.size() != 1 || check.front() != "ok") {
    std::string problems;
    for (const std::string& line : check) problems += (problems.empty() ? "" : "; ") + line;
    std::replace(problems.begin(), problems.end(), '\n', ' ');
    throw DamagedFile("integrity check failed: " + problems);
  }

  long long objects = queryInteger(db, "SELECT count(*) FROM sqlite_schema");
  long long applicationId = queryInteger(db, "PRAGMA application_id");
  long long layout = queryInteger(db, "PRAGMA user_version");
  const bool fresh = objects == 0 && applicationId == 0 && layout == 0;
  if (!fresh) {
    if (applicationId != kApplicationId) throw DamagedFile("not a store of this game");
    if (layout != kLayoutVersion) throw DamagedFile(fmt::format("unknown store layout {}", layout));
    // The table's columns, in their order, by their names (the second column of table_info).
    std::vector<std::string> columns = queryColumn(db, "PRAGMA table_info(entries)", 1);
    if (columns != std::vector<std::string>{"key", "type", "value"}) throw DamagedFile("unexpected table layout");
  }

  return fresh;
}

// Reads every entry of a checked store into `values`. A value that does not fit its type is left
// out with a warning; a text that is not UTF-8 is a damaged value: left out with an error, and its
// key added to `damaged`.
template <class Table>
void readValues(sqlite3* db, const fs::path& file, Table& values, std::vector<std::string>& damaged) {
  Statement read = prepare(db, "SELECT key, type, value FROM entries");
  int rc;
  while ((rc = sqlite3_step(read.get())) == SQLITE_ROW) {
    std::string key = columnText(read.get(), 0);
    std::string type = columnText(read.get(), 1);
    int storage = sqlite3_column_type(read.get(), 2);
    sqlite3_int64 number = sqlite3_column_int64(read.get(), 2);
    if (type == "int" && storage == SQLITE_INTEGER && number >= INT32_MIN && number <= INT32_MAX) {
      values.insert_or_assign(std::move(key), static_cast<int>(number));
    } else if (type == "float" && storage == SQLITE_FLOAT) {
      values.insert_or_assign(std::move(key), static_cast<float>(sqlite3_column_double(read.get(), 2)));
    } else if (type == "float" && storage == SQLITE_NULL) {
      values.insert_or_assign(std::move(key), std::numeric_limits<float>::quiet_NaN());
    } else if (type == "text" && storage == SQLITE_TEXT) {
      std::string text = columnText(read.get(), 2);
      if (IsUtf8(text) && IsUtf8(key)) {
        values.insert_or_assign(std::move(key), std::move(text));
      } else {
        Log::Error(fmt::format("store: {}: the text of key \"{}\" is damaged (not UTF-8); it reads as its default",
                               file.string(), key));
        damaged.push_back(std::move(key));
      }
    } else {
      Log::Warning(fmt::format("store: {}: ignoring key \"{}\" with a value that does not fit its type {}",
                               file.string(), key, type));
    }
  }
  if (rc != SQLITE_DONE) fail(db, rc);
}

// The URI of a file for sqlite3_open_v2, with the characters a URI gives meaning to escaped.
std::string fileUri(const fs::path& file) {
  std::string uri = "file:";
  for (unsigned char c : file.string()) {
    if (c == '?' || c == '#' || c == '%' || c < 0x21 || c >= 0x7F) {
      uri += fmt::format("%{:02X}", c);
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri;
}

// Reads the values of a store that cannot be opened for writing (a read-only or full file system).
// False, with `values` empty, when there is no store there to read. When the log beside the file
// cannot be opened either, the file is read as it stands, without what is still in its log.
template <class Table>
bool readSaved(const fs::path& file, Table& values, std::vector<std::string>& damaged) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return false;
  for (const char* options : {"?mode=ro", "?mode=ro&immutable=1"}) {
    sqlite3* db = nullptr;
    const std::string uri = fileUri(file) + options;
    try {
      int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
      if (rc != SQLITE_OK) fail(db, rc);
      sqlite3_busy_timeout(db, 2000);
      const bool fresh = checkStore(db);
      if (!fresh) readValues(db, file, values, damaged);
      sqlite3_close(db);
      return !fresh;
    } catch (const std::runtime_error&) {
      sqlite3_close(db);
      values.clear();
      damaged.clear();
    }
  }
  return false;
}

}  // namespace

const char* StoreTypeName(StoreEntry::Type type) {
  switch (type) {
    case StoreEntry::Type::Int: return "int";
    case StoreEntry::Type::Float: return "float";
    case StoreEntry::Type::String: return "text";
  }
  return "int";
}

// The open database with the statements a flush uses, each prepared at its first use: a run that
// writes nothing prepares none, and the statements a flush seldom needs wait until one does.
struct KeyValueStore::Disk {
  sqlite3* db = nullptr;
  Statement begin, commit, rollback, upsert, remove, removeAll;

  // The statement of `slot`, prepared from `sql` when it is not yet. Throws DatabaseError.
  sqlite3_stmt* use(Statement& slot, const char* sql) {
    if (!slot) slot = prepare(db, sql);
    return slot.get();
  }

  ~Disk() {
    begin.reset();
    commit.reset();
    rollback.reset();
    upsert.reset();
    remove.reset();
    removeAll.reset();
    if (db) sqlite3_close(db);
  }
};

// Opens `file` as a store, checks it and reads its values into `values` (the keys of damaged values
// into `damaged`). Throws DamagedFile, or
// DatabaseError (a damage code when SQLite found the file damaged).
std::unique_ptr<KeyValueStore::Disk> KeyValueStore::openDisk(const fs::path& file, Table& values,
                                                            std::vector<std::string>& damaged) {
  // The page cache takes its pages as a store needs them (a few), not twenty at the first use of
  // each connection; set once, before SQLite first starts.
  static const bool pagesAsNeeded = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK;
  (void)pagesAsNeeded;
  auto disk = std::make_unique<Disk>();
  int rc = sqlite3_open_v2(file.c_str(), &disk->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) fail(disk->db, rc);
  sqlite3* db = disk->db;
  // Until the file has passed its checks, closing must not checkpoint the log into it: a damaged
  // file is moved aside exactly as it was found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, 2000);
  if (sqlite3_db_readonly(db, "main") == 1) throw DatabaseError(SQLITE_READONLY, "the file is read-only");

  const bool fresh = checkStore(db);

  if (fresh) {
    // An empty file has nothing a journal on disk could bring back: its table is written straight
    // into it, and lasts from the sync of its switch to the write-ahead log, which syncs the whole
    // file. A write cut short leaves a file that fails its checks at the next start and is moved
    // aside, or an empty one again.
    exec(db, "PRAGMA journal_mode = MEMORY");
    exec(db, "PRAGMA synchronous = OFF");
    exec(db, "BEGIN IMMEDIATE");
    try {
      exec(db, kCreateTable);
      exec(db, fmt::format("PRAGMA application_id = {}", kApplicationId).c_str());
      exec(db, fmt::format("PRAGMA user_version = {}", kLayoutVersion).c_str());
      exec(db, "COMMIT");
    } catch (...) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
  exec(db, "PRAGMA synchronous = FULL");

  std::vector<std::string> mode = queryColumn(db, "PRAGMA journal_mode = WAL");
  // A fresh file that cannot have the log keeps its journal on disk, as any store without the log.
  if (fresh && (mode.empty() || mode.front() != "wal")) mode = queryColumn(db, "PRAGMA journal_mode = DELETE");
  if (mode.empty() || mode.front() != "wal") {
    Log::Warning(fmt::format("store: {} runs without a write-ahead log ({})", file.string(),
                             mode.empty() ? "?" : mode.front()));
  }

  readValues(db, file, values, damaged);

  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return disk;
}

KeyValueStore::KeyValueStore(fs::path file) : file_(std::move(file)) {}

KeyValueStore::~KeyValueStore() {
  std::lock_guard lock(mutex_);
  flushLocked();
}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(fs::path()));
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const fs::path& file) {
  std::unique_ptr<KeyValueStore> store(new KeyValueStore(file));
  const std::string name = file.string();
  // Where the file cannot be written but can be read, the game plays on from what it holds.
  auto inMemory = [&](std::string_view why, bool readable) {
    store->values_.clear();
    std::vector<std::string> damaged;
    if (readable && readSaved(file, store->values_, damaged)) {
      Log::Error(fmt::format("store: cannot write {}: {}; playing on from its saved data, kept in memory: "
                             "nothing of this run will be saved",
                             name, why));
    } else {
      Log::Error(fmt::format("store: cannot use {}: {}; starting without saved data, kept in memory: "
                             "nothing of this run will be saved",
                             name, why));
    }
    return std::move(store);
  };

  try {
    std::error_code ec;
    if (file.has_parent_path()) {
      fs::create_directories(file.parent_path(), ec);
      if (ec) return inMemory(fmt::format("cannot create {}: {}", file.parent_path().string(), ec.message()), false);
    }
    for (int attempt = 0;; ++attempt) {
      std::string damage;
      std::vector<std::string> damaged;
      try {
        store->disk_ = openDisk(file, store->values_, damaged);
        // A damaged value goes from the file with the next flush, so it is reported once.
        for (std::string& key : damaged) store->markChanged(key);
        return store;
      } catch (const DamagedFile& e) {
        damage = e.what();
      } catch (const DatabaseError& e) {
        if (!isDamageCode(e.code)) return inMemory(e.what(), true);
        damage = e.what();
      }
      store->values_.clear();
      if (attempt > 0) return inMemory(fmt::format("a fresh store is damaged too ({})", damage), false);
      std::string moveError;
      std::optional<fs::path> aside = moveAside(file, moveError);
      if (!aside) {
        return inMemory(fmt::format("the file is damaged ({}) and could not be moved aside: {}", damage, moveError),
                        false);
      }
      Log::Error(fmt::format("store: {} is damaged ({}); moved it aside to {} and started a fresh store", name,
                             damage, aside->string()));
    }
  } catch (const std::exception& e) {
    return inMemory(e.what(), false);
  }
}

bool KeyValueStore::IsPersistent() const {
  std::lock_guard lock(mutex_);
  return disk_ != nullptr;
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  const int* value = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
  return value ? *value : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  const float* value = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
  return value ? *value : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  const std::string* value = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
  return value ? *value : std::string(defaultValue);
}

bool KeyValueStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

namespace {

// Same type and, for floats, the same bits (so -0.0 replaces 0.0).
bool sameValue(const std::variant<int, float, std::string>& stored, int value) {
  const int* old = std::get_if<int>(&stored);
  return old && *old == value;
}
bool sameValue(const std::variant<int, float, std::string>& stored, float value) {
  const float* old = std::get_if<float>(&stored);
  return old && std::bit_cast<uint32_t>(*old) == std::bit_cast<uint32_t>(value);
}
bool sameValue(const std::variant<int, float, std::string>& stored, std::string_view value) {
  const std::string* old = std::get_if<std::string>(&stored);
  return old && *old == value;
}

template <typename T>
auto storable(T value) {
  if constexpr (std::is_same_v<T, std::string_view>) {
    return std::string(value);
  } else {
    return value;
  }
}

}  // namespace

template <typename T>
void KeyValueStore::write(std::string_view key, T value) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (sameValue(it->second, value)) return;  // nothing to write
    if constexpr (std::is_same_v<T, std::string_view>) {
      if (std::string* text = std::get_if<std::string>(&it->second)) {
        text->assign(value);  // into the room the old text had
      } else {
        it->second = storable(value);
      }
    } else {
      it->second = storable(value);
    }
  } else {
    values_.emplace(std::string(key), storable(value));
  }
  markChanged(key);
}

void KeyValueStore::SetInt(std::string_view key, int value) { write(key, value); }
void KeyValueStore::SetFloat(std::string_view key, float value) { write(key, value); }
void KeyValueStore::SetString(std::string_view key, std::string_view value) { write(key, value); }

void KeyValueStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  markChanged(key);
}

void KeyValueStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  values_.clear();
  if (!disk_) return;
  if (changed_.empty() && !clearedAll_) firstChange_ = std::chrono::steady_clock::now();
  forgetChanges();
  clearedAll_ = true;
  flushIfDue();
}

void KeyValueStore::markChanged(std::string_view key) {
  if (!disk_) return;
  if (changed_.empty() && !clearedAll_) firstChange_ = std::chrono::steady_clock::now();
  if (changed_.find(key) == changed_.end()) {
    if (spareChanges_.empty()) {
      changed_.emplace(key);
    } else {
      ChangedKeys::node_type node = std::move(spareChanges_.back());
      spareChanges_.pop_back();
      node.value().assign(key);
      changed_.insert(std::move(node));
    }
  }
  flushIfDue();
}

void KeyValueStore::forgetChanges() {
  while (!changed_.empty()) spareChanges_.push_back(changed_.extract(changed_.begin()));
}

void KeyValueStore::flushIfDue() {
  if (autoFlushDelay_ && std::chrono::steady_clock::now() - firstChange_ >= *autoFlushDelay_) flushLocked();
}

void KeyValueStore::SetAutoFlushDelay(std::optional<std::chrono::milliseconds> delay) {
  std::lock_guard lock(mutex_);
  autoFlushDelay_ = delay;
}

bool KeyValueStore::FlushIfDue() {
  std::lock_guard lock(mutex_);
  if (!autoFlushDelay_ || (changed_.empty() && !clearedAll_)) return true;
  if (std::chrono::steady_clock::now() - firstChange_ < *autoFlushDelay_) return true;
  return flushLocked();
}

bool KeyValueStore::Flush() {
  std::lock_guard lock(mutex_);
  return flushLocked();
}

bool KeyValueStore::flushLocked() {
  if (!disk_ || (changed_.empty() && !clearedAll_)) return true;
  sqlite3* db = disk_->db;
  try {
    // The way back is ready before a transaction begins.
    sqlite3_stmt* const rollback = disk_->use(disk_->rollback, "ROLLBACK");
    run(db, disk_->use(disk_->begin, "BEGIN IMMEDIATE"));
    try {
      if (clearedAll_) run(db, disk_->use(disk_->removeAll, "DELETE FROM entries"));
      for (const std::string& key : changed_) {
        auto it = values_.find(key);
        sqlite3_stmt* statement =
            it == values_.end()
                ? disk_->use(disk_->remove, "DELETE FROM entries WHERE key = ?1")
                : disk_->use(disk_->upsert, "INSERT OR REPLACE INTO entries (key, type, value) VALUES (?1, ?2, ?3)");
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != values_.end()) {
          const Value& value = it->second;
          if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_text(statement, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int(statement, 3, *i);
          } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_text(statement, 2, "float", -1, SQLITE_STATIC);
            if (std::isnan(*f)) {
              sqlite3_bind_null(statement, 3);
            } else {
              sqlite3_bind_double(statement, 3, static_cast<double>(*f));
            }
          } else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_text(statement, 2, "text", -1, SQLITE_STATIC);
            sqlite3_bind_text(statement, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
          }
        }
        run(db, statement);
      }
      run(db, disk_->use(disk_->commit, "COMMIT"));
    } catch (const DatabaseError&) {
      if (!sqlite3_get_autocommit(db)) {
        sqlite3_step(rollback);
        sqlite3_reset(rollback);
      }
      throw;
    }
  } catch (const DatabaseError& e) {
    if (!flushFailing_) {
      Log::Error(fmt::format("store: cannot write {}: {}; keeping the changes in memory and trying again later",
                             file_.string(), e.what()));
    }
    flushFailing_ = true;
    firstChange_ = std::chrono::steady_clock::now();  // wait a full delay before the next try
    return false;
  }
  if (flushFailing_) Log::Info(fmt::format("store: {} is written again", file_.string()));
  flushFailing_ = false;
  forgetChanges();
  clearedAll_ = false;
  return true;
}

std::vector<StoreEntry> KeyValueStore::Entries() const {
  std::lock_guard lock(mutex_);
  std::vector<StoreEntry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, value] : values_) {
    StoreEntry entry;
    entry.key = key;
    if (const int* i = std::get_if<int>(&value)) {
      entry.type = StoreEntry::Type::Int;
      entry.i = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      entry.type = StoreEntry::Type::Float;
      entry.f = *f;
    } else {
      entry.type = StoreEntry::Type::String;
      entry.s = std::get<std::string>(value);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

namespace Prefs {
namespace {

std::atomic<KeyValueStore*> current{nullptr};

KeyValueStore& builtIn() {
  static std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  return *store;
}

}  // namespace

void Use(KeyValueStore* store) { current.store(store); }

KeyValueStore& Current() {
  KeyValueStore* store = current.load();
  return store ? *store : builtIn();
}

ScopedUse::ScopedUse(KeyValueStore* store) : previous_(current.exchange(store)) {}

ScopedUse::~ScopedUse() { current.store(previous_); }

}  // namespace Prefs

fs::path SaveDirectory(const std::optional<std::string>& flag) {
  if (flag && !flag->empty()) return fs::path(*flag);
  if (std::string dir = environment("AISLE_SAVE_DIR"); !dir.empty()) return fs::path(dir);
  if (std::string dataHome = environment("XDG_DATA_HOME"); !dataHome.empty() && fs::path(dataHome).is_absolute()) {
    return fs::path(dataHome) / "aisle";
  }
  std::string home = environment("HOME");
  if (home.empty()) {
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) home = user->pw_dir;
  }
  if (home.empty()) {
    Log::Warning("store: no home directory; saving under ./aisle-save");
    return fs::path("aisle-save");
  }
  return fs::path(home) / ".local" / "share" / "aisle";
}

fs::path StoreFileIn(const fs::path& saveDirectory) { return saveDirectory / "store.sqlite3"; }

}  // namespace platform
