#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <string>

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

}  // namespace
