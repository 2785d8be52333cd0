/*
 * Exercises the key-value store through its calls and through the SQLite file it leaves on disk:
 * values and types, flush timing, killed writers, damaged files, unwritable places, the
 * program-wide current store and the choice of save directory. The tests on files open a store in
 * a temporary directory, change it, flush or close it, then reopen the path or read the file's
 * bytes or rows directly. The log is shared state that tests clear first, then expect to stay
 * empty or to hold a certain error. Work that would harm the test process, such as SIGKILL or a
 * file size limit, runs in a child that answers through a pipe or its exit status.
 */
#include "platform/store/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>

#include "platform/core/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Type = StoreEntry::Type;

// A fresh directory per test, and a quiet log that the test can read back.
class StoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the template has to be a writable string,
    // and afterwards it holds the real path.
    std::string pattern = (fs::temp_directory_path() / "aisle-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The "save" directory is not made here, so a store opened on file_ must also create its
    // missing parent.
    file_ = dir_ / "save" / "store.sqlite3";
    Log::SetEchoOff();
    Log::Clear();
  }
  void TearDown() override {
    Log::SetEcho(LogLevel::Info);
    // The test body's own stores are already destroyed when this runs, so none writes its closing
    // flush into a removed directory.
    fs::remove_all(dir_);
  }

  // Matches a piece of the text and only entries at Error level, so a warning with the same words
  // does not count.
  static bool loggedError(std::string_view part) {
    for (const LogEntry& entry : Log::Entries()) {
      if (entry.level == LogLevel::Error && entry.text.find(part) != std::string::npos) return true;
    }
    return false;
  }

  fs::path dir_;
  fs::path file_;
};

// Reads the bytes unchanged, NUL and line ends included. A file that cannot be opened gives an
// empty string, so callers that need content check the size themselves.
std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file and makes its parent first, since some damage cases run before a store
// was ever opened there.
void writeBytes(const fs::path& file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// ---- values, defaults and types --------------------------------------------------------------

const StoreEntry kWritten[] = {
    {"", Type::Int, 7, 0, ""},
    {"Coins", Type::Int, 1250, 0, ""},
    {"Infinity", Type::Float, 0, -std::numeric_limits<float>::infinity(), ""},
    {"IntMax", Type::Int, INT_MAX, 0, ""},
    {"IntMin", Type::Int, INT_MIN, 0, ""},
    {"LevelOrder", Type::String, 0, 0, "3120"},
    {"NegativeZero", Type::Float, 0, -0.0f, ""},
    {"NotANumber", Type::Float, 0, std::numeric_limits<float>::quiet_NaN(), ""},
    {"Saved_Dress_Score", Type::Float, 0, 0.1f, ""},
    {"Text_Empty", Type::String, 0, 0, ""},
    {"Text_Nul", Type::String, 0, 0, std::string("a\0b", 3)},
    {"Text_Unicode", Type::String, 0, 0, "ring \xF0\x9F\x92\x8D \"vows\"\n"},
    {"Tiny", Type::Float, 0, 1e-40f, ""},
};

// The store ends up with exactly the kWritten rows, provided it held no other keys before.
void writeAll(KeyValueStore& store) {
  // Written first with other types, so the final write has to replace the type as well.
  for (const StoreEntry& e : kWritten) store.SetString(e.key, "placeholder");
  for (const StoreEntry& e : kWritten) {
    switch (e.type) {
      case Type::Int: store.SetInt(e.key, e.i); break;
      case Type::Float: store.SetFloat(e.key, e.f); break;
      case Type::String: store.SetString(e.key, e.s); break;
    }
  }
}

// Needs a store that holds the kWritten rows and nothing else: the entry count is compared
// exactly, and "Vibration" has to be absent.
void expectAll(const KeyValueStore& store) {
  for (const StoreEntry& e : kWritten) {
    SCOPED_TRACE("key \"" + e.key + "\"");
    EXPECT_TRUE(store.HasKey(e.key));
    // A read of another type gives its default.
    EXPECT_EQ(store.GetInt(e.key, -5), e.type == Type::Int ? e.i : -5);
    // Floats are compared by their bits because NaN never equals itself and -0.0f equals 0.0f, so
    // a plain comparison would fail on the one and miss a lost sign on the other. The defaults -5,
    // -5.5f and "fallback" appear nowhere in the table, so a default cannot pass for a stored
    // value.
    EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat(e.key, -5.5f)),
              std::bit_cast<uint32_t>(e.type == Type::Float ? e.f : -5.5f));
    EXPECT_EQ(store.GetString(e.key, "fallback"), e.type == Type::String ? e.s : "fallback");
  }
  EXPECT_FALSE(store.HasKey("Vibration"));
  EXPECT_EQ(store.GetInt("Vibration", 1), 1);
  // Without a default argument a missing key reads as 0, 0.0f or the empty text.
  EXPECT_EQ(store.GetInt("Vibration"), 0);
  EXPECT_EQ(store.GetFloat("Vibration"), 0.0f);
  EXPECT_EQ(store.GetString("Vibration"), "");

  // Entries are matched by position, so a new row in kWritten has to go at its sorted place.
  // "Tiny" follows "Text_Unicode", for example, because 'i' sorts after 'e'.
  std::vector<StoreEntry> entries = store.Entries();
  ASSERT_EQ(entries.size(), std::size(kWritten));
  for (size_t n = 0; n < entries.size(); ++n) {
    const StoreEntry& want = kWritten[n];  // the table is sorted by key
    EXPECT_EQ(entries[n].key, want.key);
    EXPECT_EQ(entries[n].type, want.type) << want.key;
    switch (want.type) {
      case Type::Int: EXPECT_EQ(entries[n].i, want.i) << want.key; break;
      case Type::Float: EXPECT_EQ(std::bit_cast<uint32_t>(entries[n].f), std::bit_cast<uint32_t>(want.f)); break;
      case Type::String: EXPECT_EQ(entries[n].s, want.s) << want.key; break;
    }
  }
}

TEST(StoreValues, RoundTripWithDefaultsAndTypeMismatchInMemory) {
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_TRUE(store->File().empty());
  writeAll(*store);
  expectAll(*store);
  // With no file behind it, a flush still has to report success.
  EXPECT_TRUE(store->Flush());

  store->SetFloat("Zero", 0.0f);
  // The two zeros compare equal, so a store that skipped writes of an equal value would keep the
  // old sign and fail here.
  store->SetFloat("Zero", -0.0f);
  EXPECT_TRUE(std::signbit(store->GetFloat("Zero")));
}

TEST_F(StoreFile, ValuesSurviveReopeningWithAndWithoutAnExplicitFlush) {
  {
    std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file_);
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->File(), file_);
    writeAll(*store);
    expectAll(*store);  // visible before any flush
    EXPECT_TRUE(store->Flush());
    store->SetInt("AfterFlush", 3);  // written out when the store closes
  }
  std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file_);
  ASSERT_TRUE(store->IsPersistent());
  EXPECT_EQ(store->GetInt("AfterFlush"), 3);
  // Takes the extra key out again, because expectAll allows no rows beyond the table.
  store->DeleteKey("AfterFlush");
  expectAll(*store);
  // Neither creating the file nor reopening it may log anything, at any level.
  EXPECT_TRUE(Log::Entries().empty());
}

// A fresh file gets its table and its switch to the write-ahead log straight away: the file on
// disk is already a store of this game in WAL mode (header bytes 18 and 19), with nothing beside it
// but the log, before anything is flushed.
TEST_F(StoreFile, AFreshFileIsMadeAStoreInWriteAheadLogModeAtOnce) {
  std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file_);
  ASSERT_TRUE(store->IsPersistent());
  // A file shorter than 100 bytes gives a shorter string here, which the size check below turns
  // into a failure before header[18] is read.
  const std::string header = readBytes(file_).substr(0, 100);
  ASSERT_EQ(header.size(), 100u);
  // The signature ends in a NUL byte, so its length of 16 is given; built from the bare literal,
  // the string would stop at 15.
  EXPECT_EQ(header.substr(0, 16), std::string("SQLite format 3\0", 16));
  EXPECT_EQ(header[18], 2) << "written in WAL mode";
  EXPECT_EQ(header[19], 2) << "read in WAL mode";
  EXPECT_FALSE(fs::exists(file_.string() + "-journal"));

  // A second, read-only connection looks at the file while the store still has it open.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::vector<std::string> answers;
  for (const char* query : {"PRAGMA application_id", "PRAGMA user_version",
                            "SELECT group_concat(name) FROM pragma_table_info('entries')"}) {
    // Each query yields one row of one column, so the answers line up with the queries. A NULL, as
    // group_concat gives for a table that does not exist, becomes an empty text instead of a null
    // pointer.
    sqlite3_exec(
        db, query,
        [](void* out, int, char** values, char**) {
          static_cast<std::vector<std::string>*>(out)->push_back(values[0] ? values[0] : "");
          return 0;
        },
        &answers, nullptr);
  }
  sqlite3_close(db);
  // SQLite prints the id in decimal, so the hex constant is turned into "1095978053", the same
  // number the hand-made stores in kDamages set.
  EXPECT_EQ(answers, (std::vector<std::string>{std::to_string(0x41534c45), "1", "key,type,value"}));

  store->SetInt("Coins", 5);
  EXPECT_TRUE(store->Flush());
  // Closes the first store, so the value below has to come from the file.
  store.reset();
  EXPECT_EQ(KeyValueStore::Open(file_)->GetInt("Coins"), 5);
  EXPECT_TRUE(Log::Entries().empty());
}

// Every row of a store's file, key to value as text, read with the file's own reader.
std::map<std::string, std::string> savedRows(const fs::path& file) {
  // Stays empty if the file cannot be opened, which a caller sees as missing rows. Numbers arrive
  // as text, so an int 3 is returned as "3".
  std::map<std::string, std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_exec(
        db, "SELECT key, value FROM entries",
        [](void* out, int, char** values, char**) {
          (*static_cast<std::map<std::string, std::string>*>(out))[values[0]] = values[1] ? values[1] : "";
          return 0;
        },
        &rows, nullptr);
  }
  // Also runs after a failed open, since SQLite may hand out a handle even then; closing a null
  // handle does nothing.
  sqlite3_close(db);
  return rows;
}

TEST_F(StoreFile, ChangesAfterEarlierFlushesReachTheFileWhateverTheyChangedBefore) {
  // Each round changes keys of other lengths and types than the round before (texts rewritten
  // longer and shorter, a key deleted and set again) and flushes; the file always holds the last.
  struct Round {
    // Within a round the texts are set before the deletes run, so a key in both lists would end up
    // deleted.
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<std::string> deleted;
  };
  const std::vector<Round> rounds = {
      {{{"Saved_Dress_Index_Long_Key", "a much longer text than any small text"}, {"S", "short"}}, {}},
      {{{"S", "now the longest text of the whole store, longer than before"}, {"Saved_Dress_Index_Long_Key", "x"}},
       {}},
      {{{"Other_Key_Written_Only_Now", "o"}}, {"S"}},
      {{{"S", "back"}, {"Saved_Dress_Index_Long_Key", ""}}, {"Other_Key_Written_Only_Now"}},
  };
  // Mirrors what the file should hold. After round 2 it is "Saved_Dress_Index_Long_Key" = "x" and
  // "Other_Key_Written_Only_Now" = "o"; after round 3 it is "S" = "back" and the long key with an
  // empty text.
  std::map<std::string, std::string> expected;
  {
    std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file_);
    ASSERT_TRUE(store->IsPersistent());
    for (size_t r = 0; r < rounds.size(); ++r) {
      SCOPED_TRACE("round " + std::to_string(r));
      for (const auto& [key, text] : rounds[r].texts) {
        store->SetString(key, text);
        expected[key] = text;
      }
      for (const std::string& key : rounds[r].deleted) {
        store->DeleteKey(key);
        expected.erase(key);
      }
      // Gives each flush an int among the texts. It is checked on its own and then erased, because
      // expected holds only the texts.
      store->SetInt("Round", static_cast<int>(r));
      EXPECT_TRUE(store->Flush());
      std::map<std::string, std::string> saved = savedRows(file_);  // read beside the open store
      EXPECT_EQ(saved["Round"], std::to_string(r));
      saved.erase("Round");
      EXPECT_EQ(saved, expected);
    }
  }
}

TEST_F(StoreFile, DeletesReachTheFileInTheOrderTheyWereMade) {
  {
    std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file_);
    store->SetInt("KeyVal", 2);
    store->SetInt("Coins", 40);
    store->SetString("LevelOrder", "21");
    // Puts all three rows in the file, so the deletes below have to remove saved rows and not just
    // changes still waiting in memory.
    store->Flush();
    store->DeleteKey("KeyVal");
    store->DeleteAll();
    store->SetInt("Coins", 5);  // written after the wipe, so it must survive it
    // Deleting a key that is not there must leave the rest alone, even as the last change before
    // closing.
    store->DeleteKey("Missing");
    EXPECT_FALSE(store->HasKey("LevelOrder"));
  }
  std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file_);
  std::vector<StoreEntry> entries = store->Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].key, "Coins");
  EXPECT_EQ(entries[0].i, 5);
}

// ---- crashes -----------------------------------------------------------------------------------

// Runs `writer` in a child process that reports progress numbers through a pipe, kills it with
// SIGKILL once it reported `enough`, and returns the last number it reported.
int killWriterAfter(int enough, void (*writer)(const fs::path&, int reportFd), const fs::path& file) {
  // fds[0] is the end the parent reads, fds[1] the end the child writes its reports to.
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    writer(file, fds[1]);
    // _exit ends the child without running the exit handlers and buffered output it inherited from
    // the test program.
    _exit(0);
  }
  // The parent has to give up its own copy of the write end: while it stays open, read would never
  // see the end of the pipe after the child's death, and the loop below would hang.
  close(fds[1]);
  // Stays -1 if the child reports nothing, which the callers' ASSERT_GE catches.
  int last = -1;
  int report = 0;
  bool killed = false;
  // Reading goes on after the kill until the pipe is empty, so reports sent just before the child
  // died still count. If 26 and 27 were already in the pipe when 25 triggered the kill, the result
  // is 27.
  while (read(fds[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
    last = report;
    if (!killed && last >= enough) {
      kill(child, SIGKILL);
      killed = true;
    }
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // The writers loop until a report cannot be written, so any other ending means the crash under
  // test never took place.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own";
  return last;
}

// Shared by the writer and the check after the crash, which have to agree on the number of keys.
constexpr int kCrashKeys = 40;

void roundWriter(const fs::path& file, int reportFd) {
  std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file);
  // Turns off flushing by delay, so only the Flush at the end of a round writes. Otherwise half a
  // round could reach the file and look like a torn flush.
  store->SetAutoFlushDelay(std::nullopt);
  for (int round = 1;; ++round) {
    // Each round rewrites every key, is flushed, then reported; the kill lands in the middle of
    // some round's writes or its flush.
    for (int k = 0; k < kCrashKeys; ++k) {
      store->SetInt("int" + std::to_string(k), round * 1000 + k);
      store->SetFloat("float" + std::to_string(k), static_cast<float>(round) + 0.25f);
      store->SetString("text" + std::to_string(k), "round " + std::to_string(round));
    }
    store->SetInt("round", round);
    store->Flush();
    // The report comes after the flush, so a number the parent has read stands for a round whose
    // flush had returned.
    if (write(reportFd, &round, sizeof round) != static_cast<ssize_t>(sizeof round)) return;
  }
}

TEST_F(StoreFile, AKilledWriterKeepsExactlyItsLastFlush) {
  int reported = killWriterAfter(25, roundWriter, file_);
  ASSERT_GE(reported, 25);

  std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file_);
  ASSERT_TRUE(store->IsPersistent());
  int round = store->GetInt("round");
  // Everything flushed before the last report is there; at most the one flush that was under way
  // when the kill came is there too, and whole.
  EXPECT_GE(round, reported);
  // The kill can also land after a flush finished but before its report. With 27 as the last
  // report, the file may hold round 27 or 28, but not 29.
  EXPECT_LE(round, reported + 1);
  for (int k = 0; k < kCrashKeys; ++k) {
    // Each value depends on the round, so a mix of two rounds fails: in round 27 "int3" has to be
    // 27003, while round 28 would have left 28003.
    EXPECT_EQ(store->GetInt("int" + std::to_string(k)), round * 1000 + k);
    EXPECT_EQ(store->GetFloat("float" + std::to_string(k)), static_cast<float>(round) + 0.25f);
    EXPECT_EQ(store->GetString("text" + std::to_string(k)), "round " + std::to_string(round));
  }
  // Three values for each of the 40 keys plus "round" make 121 entries.
  EXPECT_EQ(store->Entries().size(), 3u * kCrashKeys + 1);
  EXPECT_TRUE(Log::Entries().empty());
}

void autoFlushWriter(const fs::path& file, int reportFd) {
  std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file);
  store->SetAutoFlushDelay(std::chrono::milliseconds(0));  // every write goes out at once
  for (int n = 1;; ++n) {
    store->SetInt("Coins", n);
    // Reported only once SetInt has returned, so the test can demand that this number is already
    // in the file.
    if (write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) return;
  }
}

TEST_F(StoreFile, AutoFlushedWritesSurviveAKillWithoutAnyFlushCall) {
  int reported = killWriterAfter(10, autoFlushWriter, file_);
  ASSERT_GE(reported, 10);
  std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file_);
  // May be higher than the last report, because a write can land just before the kill cuts off its
  // report.
  EXPECT_GE(store->GetInt("Coins"), reported);
}

// ---- damaged files and unusable places ----------------------------------------------------------

// A real store with enough values to fill several pages.
void writeRealStore(const fs::path& file) {
  // 400 texts of 60 characters are 24,000 bytes, more than five pages of 4096. The store writes
  // them out as it closes at the end of the function.
  std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file);
  for (int k = 0; k < 400; ++k) {
    store->SetString("key" + std::to_string(k), std::string(60, static_cast<char>('a' + k % 26)));
  }
}

// One way to spoil a store's file. The function is a plain pointer, so the lambdas below cannot
// capture anything and get the path as their argument.
struct DamageCase {
  const char* name;
  void (*damage)(const fs::path& file);
};

const DamageCase kDamages[] = {
    {"garbage bytes", [](const fs::path& file) {
       std::string bytes;
       // The pattern is fixed, so each run writes the same bytes, starting 0, 138, 25.
       for (int n = 0; n < 5000; ++n) bytes += static_cast<char>((n * 7919) % 251);
       writeBytes(file, bytes);
     }},
    {"short text", [](const fs::path& file) { writeBytes(file, "not a store\n"); }},
    {"truncated store", [](const fs::path& file) {
       writeRealStore(file);
       // The header survives the cut, so the file still looks like a store but names more pages
       // than it has.
       fs::resize_file(file, fs::file_size(file) / 2);
     }},
    {"damaged page", [](const fs::path& file) {
       writeRealStore(file);
       std::string bytes = readBytes(file);
       ASSERT_GT(bytes.size(), 3u * 4096);
       // Offset 4096 is the start of the second page. The first page, with the header and the
       // schema, stays whole, so the damage shows only when that later page is read.
       for (size_t n = 4096; n < 4096 + 200; ++n) bytes[n] = static_cast<char>(0xA5);
       writeBytes(file, bytes);
     }},
    {"damaged free page", [](const fs::path& file) {
       // Pages freed by deletes are not read by a scan of the values; only a check finds them.
       writeRealStore(file);
       {
         std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file);
         // Only key0 to key9 remain, which empties most pages and puts them on the file's free
         // list.
         for (int k = 10; k < 400; ++k) store->DeleteKey("key" + std::to_string(k));
       }
       std::string bytes = readBytes(file);
       // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended and
       // spoiling the number put together below.
       auto byteAt = [&](size_t n) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[n])); };
       // Header bytes 32 to 35 hold the number of the first free-list page, high byte first, or 0
       // if there is none. Pages count from 1, so bytes 0, 0, 0, 5 mean page 5, at offset 4 * 4096
       // = 16384.
       uint32_t trunk = byteAt(32) << 24 | byteAt(33) << 16 | byteAt(34) << 8 | byteAt(35);
       ASSERT_GT(trunk, 1u) << "the deletes left no free pages";
       size_t offset = (trunk - 1) * 4096;
       ASSERT_LT(offset + 8, bytes.size());
       // The first eight bytes of that page are the link to the next list page and the count of
       // its entries. Both turn into numbers far beyond the size of the file.
       for (size_t n = offset; n < offset + 8; ++n) bytes[n] = static_cast<char>(0x7F);
       writeBytes(file, bytes);
     }},
    {"truncated store with its log", [](const fs::path& file) {
       // A store killed with changes still in its write-ahead log, then cut short.
       writeRealStore(file);
       fs::path mainCopy = file.string() + ".copy", logCopy = file.string() + ".copy-wal";
       {
         std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file);
         store->SetInt("key0", 0);  // one page in the log; the rest of the pages only in the file
         store->Flush();
         // File and log are copied while the store is open, because SQLite normally moves the
         // log's pages into the file and removes the log when the last connection closes.
         fs::copy_file(file, mainCopy);
         fs::copy_file(file.string() + "-wal", logCopy);
       }
       fs::rename(mainCopy, file);
       fs::rename(logCopy, file.string() + "-wal");
       // An empty log would turn this case into the plain truncated store above.
       ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
       fs::resize_file(file, fs::file_size(file) / 2);
     }},
    {"another program's database", [](const fs::path& file) {
       // SQLite creates a missing file but not a missing directory.
       fs::create_directories(file.parent_path());
       sqlite3* db = nullptr;
       sqlite3_open(file.c_str(), &db);
       sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)",
                    nullptr, nullptr, nullptr);
       sqlite3_close(db);
     }},
    {"store whose table has its columns in another order", [](const fs::path& file) {
       fs::create_directories(file.parent_path());
       sqlite3* db = nullptr;
       sqlite3_open(file.c_str(), &db);
       // The id and the version match what a fresh store has, so only the column order is wrong:
       // key, value, type instead of key, type, value.
       sqlite3_exec(db,
                    "PRAGMA application_id = 1095978053; PRAGMA user_version = 1;"
                    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value, type TEXT NOT NULL) WITHOUT ROWID;"
                    "INSERT INTO entries VALUES ('a', 1, 'int')",
                    nullptr, nullptr, nullptr);
       sqlite3_close(db);
     }},
    {"store without its table", [](const fs::path& file) {
       fs::create_directories(file.parent_path());
       sqlite3* db = nullptr;
       sqlite3_open(file.c_str(), &db);
       // The id and the version match here too, so only looking for the entries table can tell
       // that this is no usable store.
       sqlite3_exec(db,
                    "PRAGMA application_id = 1095978053; PRAGMA user_version = 1;"
                    "CREATE TABLE other (key TEXT, type TEXT, value)",
                    nullptr, nullptr, nullptr);
       sqlite3_close(db);
     }},
    {"store of another program", [](const fs::path& file) {
       writeRealStore(file);
       std::string bytes = readBytes(file);
       bytes[68] = 'X';  // the application id in the header
       writeBytes(file, bytes);
     }},
};

// GoogleTest finds this by its name and argument type and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const DamageCase& damage, std::ostream* out) { *out << damage.name; }

// Gives every damage case the temporary directory and the quiet log of StoreFile.
class StoreDamage : public StoreFile, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(StoreDamage, IsReportedMovedAsideIntactAndReplaced) {
  GetParam().damage(file_);
  // A failed ASSERT inside a damage function only leaves that function, so the test has to ask for
  // it before going on.
  ASSERT_FALSE(HasFatalFailure());
  // Taken before Open, which moves the file away and puts a new one at its path.
  const std::string original = readBytes(file_);
  const fs::path log = file_.string() + "-wal";
  const bool hadLog = fs::exists(log);
  const std::string originalLog = hadLog ? readBytes(log) : "";
  // Preparing the damage opens stores of its own, so whatever they logged is dropped before the
  // open under test.
  Log::Clear();

  {
    std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file_);
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_TRUE(loggedError(file_.string())) << "the error names the file";
    fs::path aside = file_.string() + ".corrupt-1";
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(readBytes(aside), original);
    if (hadLog) {
      EXPECT_EQ(readBytes(aside.string() + "-wal"), originalLog) << "the log goes aside with its file";
    }
    // The new store starts empty: values that might still be readable in the damaged file are not
    // carried over.
    EXPECT_TRUE(store->Entries().empty());
    store->SetInt("PrivacyPolicy", 1);
    EXPECT_TRUE(store->Flush());
  }
  {
    // Shows that the replacement is a working store on disk, not just one in memory.
    std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file_);
    EXPECT_EQ(store->GetInt("PrivacyPolicy"), 1);
  }

  // A second damaged file takes the next name and leaves the first one alone.
  writeBytes(file_, "garbage again");
  std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file_);
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_EQ(readBytes(file_.string() + ".corrupt-1"), original);
  EXPECT_EQ(readBytes(file_.string() + ".corrupt-2"), "garbage again");
  EXPECT_FALSE(store->HasKey("PrivacyPolicy"));
}

INSTANTIATE_TEST_SUITE_P(Files, StoreDamage, ::testing::ValuesIn(kDamages),
                         [](const auto& testParam) {
                           // Test names may not contain spaces or punctuation, so "another
                           // program's database" becomes "anotherprogramsdatabase". The case names
                           // have to stay distinct after this.
                           std::string name;
                           for (const char* c = testParam.param.name; *c; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

TEST_F(StoreFile, AnUnusableLocationFallsBackToMemory) {
  struct Case {
    const char* name;
    fs::path file;
  };
  writeBytes(dir_ / "plain-file", "x");
  fs::create_directories(dir_ / "a-directory");
  const Case cases[] = {
      {"parent is a file", dir_ / "plain-file" / "store.sqlite3"},
      {"file is a directory", dir_ / "a-directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log::Clear();
    std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(c.file);
    EXPECT_FALSE(store->IsPersistent());
    // The store still gives the path it was asked for, although it keeps its values in memory.
    EXPECT_EQ(store->File(), c.file);
    EXPECT_TRUE(loggedError(c.file.string()));
    store->SetInt("Coins", 9);
    EXPECT_EQ(store->GetInt("Coins"), 9);
    EXPECT_TRUE(store->Flush());
  }
  // What stood in the way has to stay as it was: neither moved aside like a damaged store nor
  // written into.
  EXPECT_EQ(readBytes(dir_ / "plain-file"), "x");
  EXPECT_TRUE(fs::is_directory(dir_ / "a-directory"));
  EXPECT_TRUE(fs::is_empty(dir_ / "a-directory"));
}

TEST_F(StoreFile, ATextThatIsNotUtf8IsADamagedValueReadAsItsDefault) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The first literal is split after \x80 because the letter b is also a hex digit and would be
  // read as part of the escape.
  const Case cases[] = {
      {"a stray continuation byte", "a\x80" "b"},
      {"a sequence cut short", "ring \xF0\x9F\x92"},
      {"an overlong slash", "\xC0\xAF"},
      {"a surrogate", "\xED\xA0\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80"},
      {"the byte FF", "\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no file. The stores of the case before are already closed, as they
    // live inside the loop body.
    fs::remove_all(file_.parent_path());
    {
      std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file_);
      // Setting the malformed text is accepted; it is found out when the file is read at the next
      // open.
      store->SetString("LevelOrder", c.bytes);
      store->SetString("Good", "ring \xF0\x9F\x92\x8D");
      store->SetInt("Coins", 5);
    }
    Log::Clear();
    {
      std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file_);
      // One damaged value does not condemn the file: the store stays on disk and keeps its other
      // values.
      EXPECT_TRUE(store->IsPersistent());
      EXPECT_TRUE(loggedError("\"LevelOrder\" is damaged"));
      EXPECT_FALSE(store->HasKey("LevelOrder"));
      EXPECT_EQ(store->GetString("LevelOrder", "fallback"), "fallback");
      EXPECT_EQ(store->GetString("Good"), "ring \xF0\x9F\x92\x8D");
      EXPECT_EQ(store->GetInt("Coins"), 5);
    }
    // The damaged value left the file with the flush: the next run finds nothing to report.
    Log::Clear();
    std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file_);
    EXPECT_TRUE(Log::Entries().empty());
    // Just "Good" and "Coins" are left.
    EXPECT_EQ(store->Entries().size(), 2u);
  }
}

TEST_F(StoreFile, FlushIfDueWritesAChangeThatHasWaitedItsDelay) {
  std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file_);
  store->SetAutoFlushDelay(std::chrono::milliseconds(20));
  store->SetInt("LevelNo", 3);
  // A second store on the same path sees only what has reached the file, so it shows whether the
  // first one has flushed.
  EXPECT_FALSE(KeyValueStore::Open(file_)->HasKey("LevelNo")) << "not yet due";
  // 30 ms is longer than the 20 ms delay, so the change is due by the next call.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_TRUE(store->FlushIfDue());
  EXPECT_EQ(KeyValueStore::Open(file_)->GetInt("LevelNo"), 3);
}

// A disk that is full: the process may make no file longer than it is (and is not stopped for
// trying). The soft limit only, so it can be lifted again.
void fillTheDisk(bool full) {
  // The signal's default action would end the process on a write past the limit; when it is
  // ignored, the write fails with an error the store can handle.
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // A process may raise its soft limit again up to the hard one, which is why rlim_max is left
  // alone.
  limit.rlim_cur = full ? 0 : limit.rlim_max;
  setrlimit(RLIMIT_FSIZE, &limit);
}

// Reads the log of the process it runs in, so inside EXPECT_EXIT it sees the child's entries.
bool loggedErrorIn(std::string_view part) {
  for (const LogEntry& entry : Log::Entries()) {
    if (entry.level == LogLevel::Error && entry.text.find(part) != std::string::npos) return true;
  }
  return false;
}

// Each check in the child that fails ends it with its own status.
#define CHILD_CHECK(condition, status) \
  if (!(condition)) _exit(status)

TEST_F(StoreFile, ASaveOnADiskThatCannotBeWrittenIsReadAndPlayedOnInMemory) {
  {
    std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file_);
    store->SetInt("LevelNo", 3);
    store->SetString("LevelOrder", "3142");
  }
  // The body runs in a forked child, so the size limit and the ignored signal end with it. The
  // exit status names the check that failed: 11, for example, means the saved LevelNo was not read
  // back.
  EXPECT_EXIT(
      {
        fillTheDisk(true);
        std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file_);
        CHILD_CHECK(!store->IsPersistent(), 10);
        CHILD_CHECK(store->GetInt("LevelNo") == 3, 11);
        CHILD_CHECK(store->GetString("LevelOrder") == "3142", 12);
        CHILD_CHECK(loggedErrorIn("playing on from its saved data, kept in memory: nothing of this run will be saved"),
                    13);
        store->SetInt("LevelNo", 4);
        CHILD_CHECK(store->GetInt("LevelNo") == 4, 14);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  // The 4 set in the child stayed in its memory; the file still has the 3 from before.
  EXPECT_EQ(KeyValueStore::Open(file_)->GetInt("LevelNo"), 3);
}

TEST_F(StoreFile, AWriteThatFailsIsReportedOnceKeptAndRetriedUntilItLands) {
  std::unique_ptr<KeyValueStore> first = KeyValueStore::Open(file_);
  first->SetInt("Coins", 1);
  ASSERT_TRUE(first->Flush());
  // Closed before the fork, so the child does not inherit an open SQLite connection.
  first.reset();
  // With a delay of 0 the write of 3 is tried at once and fails, and so do Flush and FlushIfDue,
  // yet check 13 allows a single log entry for all of them. Once the limit is lifted, FlushIfDue
  // alone has to land the 3, without another SetInt.
  EXPECT_EXIT(
      {
        std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file_);
        store->SetAutoFlushDelay(std::chrono::milliseconds(0));
        store->SetInt("Coins", 2);  // flushed at once: the log beside the file has pages now
        CHILD_CHECK(Log::Entries().empty(), 10);
        fillTheDisk(true);
        store->SetInt("Coins", 3);
        CHILD_CHECK(!store->Flush(), 11);
        CHILD_CHECK(!store->FlushIfDue(), 12);
        CHILD_CHECK(Log::Entries().size() == 1 && loggedErrorIn("cannot write"), 13);
        fillTheDisk(false);
        CHILD_CHECK(store->FlushIfDue(), 14);
        CHILD_CHECK(KeyValueStore::Open(file_)->GetInt("Coins") == 3, 15);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// ---- the program-wide store and the save directory ----------------------------------------------

TEST(StorePrefs, CurrentIsInMemoryUntilAStoreIsUsed) {
  // This store belongs to the whole process, so what the test puts in it would be seen by later
  // tests; the DeleteAll at the end removes it.
  KeyValueStore& builtIn = Prefs::Current();
  EXPECT_FALSE(builtIn.IsPersistent());
  builtIn.SetInt("Vibration", 0);
  EXPECT_EQ(Prefs::Current().GetInt("Vibration", 1), 0);

  std::unique_ptr<KeyValueStore> outer = KeyValueStore::InMemory();
  std::unique_ptr<KeyValueStore> inner = KeyValueStore::InMemory();
  {
    Prefs::ScopedUse useOuter(outer.get());
    EXPECT_EQ(&Prefs::Current(), outer.get());
    {
      Prefs::ScopedUse useInner(inner.get());
      EXPECT_EQ(&Prefs::Current(), inner.get());
    }
    // Leaving a scope brings back the store that was current before it, not the built-in one.
    EXPECT_EQ(&Prefs::Current(), outer.get());
  }
  EXPECT_EQ(&Prefs::Current(), &builtIn);

  Prefs::Use(outer.get());
  EXPECT_EQ(&Prefs::Current(), outer.get());
  // Use does not undo itself and is given a pointer that outer owns, so it has to be reset before
  // outer is destroyed. A null pointer selects the built-in store again.
  Prefs::Use(nullptr);
  EXPECT_EQ(&Prefs::Current(), &builtIn);
  builtIn.DeleteAll();
}

// Sets or unsets the variables SaveDirectory reads, and puts them back afterwards.
class SaveDirectoryTest : public ::testing::Test {
 protected:
  // saved_ is filled in this order, and TearDown pairs the two by index.
  static constexpr const char* kNames[] = {"AISLE_SAVE_DIR", "XDG_DATA_HOME", "HOME"};

  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // The value is copied because a later setenv may invalidate getenv's pointer. nullopt
      // records a variable that was unset, which is kept apart from one set to an empty text.
      saved_.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (size_t n = 0; n < saved_.size(); ++n) set(kNames[n], saved_[n] ? saved_[n]->c_str() : nullptr);
  }
  static void set(const char* name, const char* value) {
    if (value) {
      // The 1 lets setenv replace a value that is already there.
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }

  std::vector<std::optional<std::string>> saved_;
};

TEST_F(SaveDirectoryTest, FlagThenSaveDirThenDataHomeThenHome) {
  struct Case {
    // An empty flag counts as no flag: the case with "" falls through to "/save".
    std::optional<std::string> flag;
    const char* saveDir;   // nullptr = unset
    const char* dataHome;  // nullptr = unset
    const char* home;
    fs::path expected;
  };
  const Case cases[] = {
      {"/flag", "/save", "/data", "/home/u", "/flag"},
      {"relative/dir", "/save", "/data", "/home/u", "relative/dir"},
      {std::nullopt, "/save", "/data", "/home/u", "/save"},
      {"", "/save", "/data", "/home/u", "/save"},
      {std::nullopt, nullptr, "/data", "/home/u", "/data/aisle"},
      {std::nullopt, "", "/data", "/home/u", "/data/aisle"},
      {std::nullopt, nullptr, nullptr, "/home/u", "/home/u/.local/share/aisle"},
      {std::nullopt, nullptr, "", "/home/u", "/home/u/.local/share/aisle"},
      {std::nullopt, nullptr, "not/absolute", "/home/u", "/home/u/.local/share/aisle"},
  };
  // All three variables are set or unset for every case, so nothing carries over from the case
  // before.
  for (const Case& c : cases) {
    set("AISLE_SAVE_DIR", c.saveDir);
    set("XDG_DATA_HOME", c.dataHome);
    set("HOME", c.home);
    // The flag and AISLE_SAVE_DIR are used as given, even a relative flag, while the other two get
    // a subdirectory: XDG_DATA_HOME "/data" gives "/data/aisle". An empty or relative
    // XDG_DATA_HOME is passed over, so "not/absolute" leads to "/home/u/.local/share/aisle".
    EXPECT_EQ(SaveDirectory(c.flag), c.expected)
        << "flag=" << c.flag.value_or("(none)") << " AISLE_SAVE_DIR=" << (c.saveDir ? c.saveDir : "(unset)")
        << " XDG_DATA_HOME=" << (c.dataHome ? c.dataHome : "(unset)");
  }
  EXPECT_EQ(StoreFileIn("/data/aisle"), fs::path("/data/aisle/store.sqlite3"));
}

}  // namespace
}  // namespace platform
