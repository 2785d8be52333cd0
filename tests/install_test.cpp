// The installed game: `cmake --install` into a folder of its own, and the program run from there
// finds its assets and its window plugin beside itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "run_command.h"

namespace {

namespace fs = std::filesystem;


struct Install : ::testing::Test {
  fs::path prefix = fs::temp_directory_path() / ("aisle-install-" + std::to_string(::getpid()));
  ~Install() override { fs::remove_all(prefix); }
};

TEST_F(Install, TheInstalledProgramPlaysWithItsOwnAssetsAndWindow) {
  auto [installed, status] = aisle_test::RunCommand(std::string(AISLE_CMAKE) + " --install " AISLE_BUILD_DIR " --prefix " + prefix.string());
  ASSERT_EQ(status, 0) << installed;
  const fs::path aisle = prefix / "bin" / "aisle";
  for (const fs::path& file : {aisle, prefix / "lib" / "aisle" / "libaisle_window.so",
                               prefix / "share" / "aisle" / "scenes" / "GamePlay.json"}) {
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
  }

  // The assets beside the program come before $AISLE_ASSETS: one that does not exist is not used.
  auto [report, simStatus] = aisle_test::RunCommand("AISLE_ASSETS=/nonexistent " + aisle.string() +
                                 " sim --level 1.1 --bot straight --until complete --save-dir " +
                                 (prefix / "save").string());
  EXPECT_EQ(simStatus, 0) << report;
  EXPECT_NE(report.find("\"outcome\": \"complete\""), std::string::npos) << report;

  // Without its assets the installed program says which folder it looked in.
  fs::rename(prefix / "share" / "aisle", prefix / "share" / "elsewhere");
  auto [refused, refusedStatus] = aisle_test::RunCommand("AISLE_ASSETS=/nonexistent " + aisle.string() + " levels");
  EXPECT_EQ(refusedStatus, 1);
  EXPECT_EQ(refused, "aisle levels: the content folder /nonexistent does not exist\n");
  fs::rename(prefix / "share" / "elsewhere", prefix / "share" / "aisle");

  if (aisle_test::RunCommand("command -v xvfb-run").second != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path shot = prefix / "shot.png";
  auto [played, playStatus] = aisle_test::RunCommand("ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" xvfb-run -a -s "
                                  "'-screen 0 1280x1024x24' " + aisle.string() + " play --screenshot " +
                                  shot.string() + " --at 0.5 --save-dir " + (prefix / "window-save").string());
  EXPECT_EQ(playStatus, 0) << played;
  EXPECT_TRUE(fs::is_regular_file(shot)) << played;
}

}  // namespace
