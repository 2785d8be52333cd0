#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct CommandRun {
  int status;
  std::string out;
};

CommandRun runAisle(const std::string& args) {
  std::string command = std::string(AISLE_BINARY) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  CommandRun run{-1, {}};
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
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

}  // namespace
