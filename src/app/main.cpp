// The aisle executable: the game's command line.
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "usage: aisle <command> [options]\n"
    "\n"
    "commands:\n"
    "  sim      play the game headless and print a JSON report\n"
    "  levels   print the level catalogue as JSON\n"
    "  play     play the game in a window\n"
    "\n"
    "options:\n"
    "  --help       show this help\n"
    "  --version    show the version\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string_view command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "--version") {
    std::printf("aisle %s\n", AISLE_VERSION);
    return 0;
  }
  std::fprintf(stderr, "aisle: unknown command '%s'\n\n%s", argv[1], kUsage);
  return 2;
}
