// Bad input and faults from outside the game: options, input scripts, content, the save directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "app/session_loop.h"
#include "app/sim.h"
#include "platform/content/content.h"
#include "platform/store/save_lock.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Feeds the game bad options, broken input scripts, damaged level files and a save directory
// already in use, and checks that each is refused or survived with a clear message. Every test
// works in its own scratch directory, made by the constructor and removed by the destructor. The
// tests go from the outside in: the option parser, the script reader, a whole sim run on damaged
// content, then the lock that session loops take on their save directory.
class SimFaults : public ::testing::Test {
 protected:
  // The test's name and the process id keep tests running side by side out of each other's files.
  // As a member initializer it is set before the constructor's body creates the directory.
  fs::path dir = fs::temp_directory_path() /
                 ("aisle-faults-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                  std::to_string(::getpid()));
  SimFaults() { fs::create_directories(dir); }
  ~SimFaults() override { fs::remove_all(dir); }

  void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // Binary mode keeps the bytes as given, opening replaces any earlier content, and the
    // temporary stream closes at the end of the statement, so the text can be read back at once.
    std::ofstream(file, std::ios::binary) << text;
  }
};

TEST_F(SimFaults, BadOptionValuesAreRefusedNamingTheOption) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const std::string seconds = "--seconds takes a number of seconds from 0 to 86400";
  const std::string clock =
      "--clock takes a date and time such as 2026-12-24T09:30:00, with Z or an offset such as +01:00 if it is not "
      "in this machine's zone";
  // Several of these are numbers to a lenient parser such as strtod: hex, a leading space or plus,
  // inf and nan. Others fail on range: 86401 is one past the limit, 1e300 fits a double but is far
  // above it, and 1e400 does not even fit.
  const Case cases[] = {
      {{"--seconds", "1e300"}, seconds},
      {{"--seconds", "86401"}, seconds},
      {{"--seconds", "1e400"}, seconds},
      {{"--seconds", "0x10"}, seconds},
      {{"--seconds", " 5"}, seconds},
      {{"--seconds", "5 "}, seconds},
      {{"--seconds", "+5"}, seconds},
      {{"--seconds", "inf"}, seconds},
      {{"--seconds", "nan"}, seconds},
      {{"--seconds", ""}, seconds},
      {{"--ad-fill", "0x1"}, "--ad-fill takes a probability from 0 to 1"},
      {{"--fps", "60.5"}, "--fps takes a whole number from 1 to 1000"},
      {{"--fps", "99999999999999999999"}, "--fps takes a whole number from 1 to 1000"},
      {{"--ping", "1.5"}, "--ping takes a round trip in milliseconds, or fail"},
      {{"--seed", "-1"}, "--seed takes a whole number, 0 or more"},
      {{"--clock", "2026-02-30T10:00:00"}, clock},
      {{"--clock", "tomorrow"}, clock},
      {{"--clock", "2026-12-24"}, clock},
      {{"--frob"}, "unknown option '--frob'"},
      {{"--frob", "1"}, "unknown option '--frob'"},
      {{"--seconds"}, "--seconds needs a value"},
  };
  for (const Case& c : cases) {
    // The quotes make an empty value or a stray space visible in the trace; the size check is for
    // the cases that have an option and no value.
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " '" + c.args[1] + "'" : ""));
    std::string error;
    EXPECT_FALSE(ParseSimOptions(c.args, error));
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  // The counterpart to the refusals: exponent notation within the range is accepted, 2.5e1 being
  // 25.
  auto options = ParseSimOptions({"--seconds", "2.5e1", "--ad-fill", "0.5"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->seconds, 25.0);
}

TEST_F(SimFaults, BadInputScriptsGetOneClearError) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // the start of the message
  };
  // The brackets are never closed, yet the expected error is about depth, so the depth limit has
  // to be met before the missing ends are.
  const std::string deep(200000, '[');
  // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so it gets through
  // the JSON parser and is refused as a position of event 0. The last text is a valid empty array
  // padded with 5 MiB of spaces, so only its size can refuse it.
  const Case cases[] = {
      {"a time too big for a double", R"([{"t": 1e400, "down": [1, 2]}])", "number out of range: "},
      {"a position too big for a double", R"([{"t": 1, "down": [1e400, 2]}])", "number out of range: "},
      {"a position too big for a float", R"([{"t": 1, "down": [1e39, 2]}])", "event 0: \"down\" takes a screen position"},
      {"nested 200000 deep", deep, "nested more than 100 deep"},
      {"a bad byte", "[{\"t\": 1, \"press\": \"Go\xff\"}]", "malformed JSON: "},
      {"larger than the cap", "[" + std::string(5 * 1024 * 1024, ' ') + "]", "larger than 4 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(dir / "script.json", c.text);
    std::string error;
    EXPECT_FALSE(ReadInputScript((dir / "script.json").string(), error));
    EXPECT_TRUE(error.starts_with(c.error)) << error;
  }
  std::string error;
  // This device never ends and gives no useful file size, so the cap has to be applied while
  // reading.
  EXPECT_FALSE(ReadInputScript("/dev/zero", error));
  EXPECT_EQ(error, "larger than 4 MiB");
}

// Content refused while the game runs: the run plays on, its report is valid JSON (a bad byte
// shows as U+FFFD), and the sim's status says an error was logged.
TEST_F(SimFaults, ARefusedLevelEndsWithStatusThreeAndAValidReport) {
  struct Case {
    const char* name;
    std::string prefix;  // put before the first key of every level file
    std::string logged;
  };
  const Case cases[] = {
      {"a number too big for a double", "\"x\": 1e400, ", "number out of range"},
      {"a bad byte in a key", "\"x\xff\": 1, ", "malformed JSON"},
      {"nested 200000 deep", "\"x\": " + std::string(200000, '[') + std::string(200000, ']') + ", ",
       "nested more than 100 deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path assets = dir / "assets";
    // Each case starts from a clean copy; otherwise the prefixes of earlier cases would pile up in
    // the level files.
    fs::remove_all(assets);
    fs::copy(AISLE_ASSETS_DIR, assets, fs::copy_options::recursive);
    for (const auto& entry : fs::directory_iterator(assets / "resources" / "levels")) {
      std::ifstream in(entry.path(), std::ios::binary);
      // The file is read to its end before write truncates it under the same name.
      std::string text((std::istreambuf_iterator<char>(in)), {});
      // The prefix goes in just after the first brace, so {"a": 2} becomes {"x": 1e400, "a": 2}.
      // Its trailing comma relies on a key following.
      text.insert(text.find('{') + 1, c.prefix);
      write(entry.path(), text);
    }
    std::string error;
    auto options = ParseSimOptions({"--level", "1.1", "--bot", "straight", "--seconds", "2", "--assets",
                                    assets.string(), "--save-dir", (dir / "save").string()},
                                   error);
    ASSERT_TRUE(options) << error;
    std::ostringstream report, errors;
    EXPECT_EQ(RunSim(*options, report, errors), kExitErrorLogged) << errors.str();
    // With exceptions turned off a bad report comes back as a discarded value, which the next line
    // turns into an ordinary test failure.
    nlohmann::json parsed = nlohmann::json::parse(report.str(), nullptr, false);
    ASSERT_FALSE(parsed.is_discarded());
    ASSERT_FALSE(parsed["log"].empty());
    const std::string first = parsed["log"][0]["text"].get<std::string>();
    EXPECT_NE(first.find(c.logged), std::string::npos) << first;
    // In the nested case the refused value is 400000 characters long, so a message that quoted it
    // whole would fail here.
    EXPECT_LT(first.size(), 600u) << "no whole value in the message";
  }
  platform::Content::SetAssetsRoot({});  // the run's --assets holds for the program until reset
}

TEST_F(SimFaults, ASecondRunOnTheSameSaveDirectoryIsRefusedNamingTheFirst) {
  SimOptions options;
  options.saveDir = (dir / "save").string();
  options.scene = "GamePlay";
  SessionOptions session;
  session.saveDir = options.saveDir;
  LoopRules rules;
  rules.command = "sim";
  // An earlier run left a longer pid in the lock file: the holder's own replaces all of it.
  write(dir / "save" / "lock", "1234567890123456\n");
  {
    // The inner block ends this loop's life, and with it the lock, before the third loop tries the
    // same directory.
    SessionLoop first(options, session, rules);
    std::ostringstream firstErrors;
    ASSERT_TRUE(first.Open(firstErrors)) << firstErrors.str();

    SessionLoop second(options, session, rules);
    std::ostringstream secondErrors;
    // Both loops live in this one process, so the lock must also hold between two holders with the
    // same pid, and the pid named in the refusal is the test's own.
    EXPECT_FALSE(second.Open(secondErrors));
    EXPECT_EQ(secondErrors.str(), "aisle sim: the save directory " + *options.saveDir +
                                      " is in use by another run of the game (pid " + std::to_string(::getpid()) +
                                      ")\n");
  }
  // The lock goes with the run that held it.
  SessionLoop third(options, session, rules);
  std::ostringstream thirdErrors;
  EXPECT_TRUE(third.Open(thirdErrors)) << thirdErrors.str();
}

TEST_F(SimFaults, ASaveDirectoryWhereNoLockCanBeMadeIsNotLocked) {
  // A plain file stands where the save directory should be, so no lock file can be created inside
  // it.
  write(dir / "plain-file", "x");
  std::string error;
  auto lock = platform::SaveDirectoryLock::Take(dir / "plain-file", error);
  ASSERT_TRUE(lock);
  // Take gives back an object even when nothing was locked, so a caller has to ask held() and not
  // just test the pointer.
  EXPECT_FALSE(lock->held());
  EXPECT_TRUE(error.empty());
}

}  // namespace
}  // namespace app
