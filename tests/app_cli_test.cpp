#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <unistd.h>
#include <string>

#include "app/sim.h"
#include "platform/store/store.h"
#include "run_command.h"

namespace {

struct CommandRun {
  int status;
  std::string out;
};

CommandRun runAisle(const std::string& args) {
  auto [out, status] = aisle_test::RunCommand(std::string(AISLE_BINARY) + " " + args);
  return {status, out};
}

TEST(AisleCommandLine, HelpVersionAndUnknownCommands) {
  CommandRun help = runAisle("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("sim"), std::string::npos);

  CommandRun version = runAisle("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("aisle ") + AISLE_VERSION + "\n");

  CommandRun unknown = runAisle("fly");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.out.find("unknown command 'fly'"), std::string::npos);
}

TEST(AisleCommandLine, TheHelpOfSimAndPlayNamesEveryBot) {
  for (const char* command : {"sim --help", "play --help"}) {
    SCOPED_TRACE(command);
    CommandRun help = runAisle(command);
    EXPECT_EQ(help.status, 0);
    for (const char* bot : {"straight", "left", "right", "smart", "worst"}) {
      EXPECT_NE(help.out.find(bot), std::string::npos) << bot;
    }
  }
}

// A run that cannot start says why in one line, and says nothing of playing first.
TEST(AisleCommandLine, RunsThatCannotStartSayWhyAndNothingElse) {
  const std::filesystem::path save =
      std::filesystem::temp_directory_path() / ("aisle-cli-" + std::to_string(::getpid()));
  struct Case {
    std::string args;
    const char* says;
  };
  const Case cases[] = {
      {"sim --assets /nonexistent", "aisle sim: the content folder /nonexistent does not exist\n"},
      {"play --headless --assets /nonexistent", "aisle play: the content folder /nonexistent does not exist\n"},
      {"levels --assets /nonexistent", "aisle levels: the content folder /nonexistent does not exist\n"},
      {"play --headless --level 9.9 --save-dir " + save.string(),
       "aisle play: --level 9.9 is not in the catalogue (see aisle levels)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CommandRun run = runAisle(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.says);
  }
  std::filesystem::remove_all(save);
}

TEST(AisleCommandLine, LevelsTakesTheContentFolderAndRefusesOtherOptions) {
  CommandRun levels = runAisle("levels --assets " AISLE_ASSETS_DIR);
  EXPECT_EQ(levels.status, 0);
  EXPECT_EQ(levels.out.rfind("[\n  {\n", 0), 0u) << levels.out;
  EXPECT_NE(levels.out.find("\"group\": 1"), std::string::npos);

  for (const char* args : {"levels --frob", "levels --bot smart", "levels --assets"}) {
    SCOPED_TRACE(args);
    CommandRun refused = runAisle(args);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.out.find("usage: aisle levels"), std::string::npos);
  }
  EXPECT_NE(runAisle("levels --frob").out.find("unknown option '--frob'"), std::string::npos);
}

// What a run leaves in its save directory: the files' names, the analytics file's text, and the
// store's entries (read once the names are taken, as the reading opens the store itself).
struct SaveLeft {
  std::set<std::string> files;
  std::string analytics;
  std::vector<std::string> entries;
};

SaveLeft saveLeftIn(const std::filesystem::path& dir) {
  SaveLeft left;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) left.files.insert(entry.path().filename().string());
  std::ifstream analytics(dir / "analytics.jsonl");
  left.analytics.assign(std::istreambuf_iterator<char>(analytics), std::istreambuf_iterator<char>());
  for (const platform::StoreEntry& e : platform::KeyValueStore::Open(dir / "store.sqlite3")->Entries()) {
    left.entries.push_back(e.key + " " + platform::StoreTypeName(e.type) + " " + std::to_string(e.i) + " " +
                           std::to_string(e.f) + " " + e.s);
  }
  return left;
}

// The program ends its run without freeing the world's objects one by one: its report, its exit
// status and what it leaves on disk (no log or index of the store left beside it, every value
// written, the analytics whole) are those of the same run ended as a session ends in this process.
TEST(AisleCommandLine, TheProgramEndsARunAsTheSessionEnds) {
  const std::string id = std::to_string(::getpid());
  const std::filesystem::path programSave = std::filesystem::temp_directory_path() / ("aisle-cli-end-" + id);
  const std::filesystem::path sessionSave = std::filesystem::temp_directory_path() / ("aisle-cli-session-" + id);
  const std::string args = "--assets " AISLE_ASSETS_DIR " --level 1.1 --bot smart --seconds 20 --save-dir ";

  CommandRun program = runAisle("sim " + args + programSave.string());
  std::string error;
  std::istringstream words(args + sessionSave.string());
  std::vector<std::string> simArgs{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
  std::optional<app::SimOptions> options = app::ParseSimOptions(simArgs, error);
  ASSERT_TRUE(options) << error;
  std::ostringstream report, errors;
  const int status = app::RunSim(*options, report, errors);

  EXPECT_EQ(program.status, status);
  EXPECT_EQ(program.out, report.str() + errors.str());
  const SaveLeft byProgram = saveLeftIn(programSave);
  const SaveLeft bySession = saveLeftIn(sessionSave);
  EXPECT_EQ(byProgram.files, (std::set<std::string>{"analytics.jsonl", "lock", "store.sqlite3"}));
  EXPECT_EQ(byProgram.files, bySession.files);
  EXPECT_FALSE(bySession.analytics.empty());
  EXPECT_EQ(byProgram.analytics, bySession.analytics);
  EXPECT_FALSE(bySession.entries.empty());
  EXPECT_EQ(byProgram.entries, bySession.entries);
  std::filesystem::remove_all(programSave);
  std::filesystem::remove_all(sessionSave);
}

}  // namespace
