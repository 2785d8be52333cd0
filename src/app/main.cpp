// The aisle executable: the game's command line.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#endif

#include <nlohmann/json.hpp>

#include "app/catalogue.h"
#include "app/play.h"
#include "app/run_options.h"
#include "app/sim.h"
#include "platform/core/log.h"

namespace {

constexpr const char* kUsage =
    "usage: aisle <command> [options]\n"
    "\n"
    "commands:\n"
    "  play     play the game in a window (headless with a bot when there is no display)\n"
    "  sim      play the game headless and print a JSON report\n"
    "  levels   print the level catalogue as JSON\n"
    "\n"
    "options:\n"
    "  --help       show this help\n"
    "  --version    show the version\n";

constexpr const char* kLevelsUsage =
    "usage: aisle levels [options]\n"
    "  --assets DIR       content folder (default: ../share/aisle beside the program, $AISLE_ASSETS,\n"
    "                     or the source tree's assets)\n";

// `aisle levels`: the catalogue of the gameplay scene as a JSON array.
int levels(const std::vector<std::string>& args) {
  std::string error;
  std::optional<std::string> assets;
  app::OptionReader reader(args, error);
  while (reader.next()) {
    if (reader.flag() == "--help" || reader.flag() == "-h") {
      std::fputs(kLevelsUsage, stdout);
      return 0;
    }
    if (reader.flag() != "--assets") {
      reader.refuse("unknown option '" + reader.flag() + "'");
      break;
    }
    const std::string* value = reader.value();
    if (!value) break;
    assets = *value;
  }
  if (!error.empty()) {
    std::fprintf(stderr, "aisle levels: %s\n\n%s", error.c_str(), kLevelsUsage);
    return 2;
  }
  platform::Log::SetEcho(platform::LogLevel::Warning);
  std::vector<app::CatalogueEntry> catalogue;
  if (app::UseAssetsFolder(assets, error)) catalogue = app::ReadCatalogue(error);
  if (!error.empty()) {
    std::fprintf(stderr, "aisle levels: %s\n", error.c_str());
    return 1;
  }
  nlohmann::json out = nlohmann::json::array();
  for (const app::CatalogueEntry& e : catalogue) {
    out.push_back({{"group", e.group}, {"subLevel", e.subLevel}, {"type", e.type}, {"ending", e.ending},
                   {"path", e.path}});
  }
  std::printf("%s\n", out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  return 0;
}

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE) && !defined(AISLE_ADDRESS_SANITIZER)
// Loading a level fills a few megabytes of fresh heap, and every 4 KiB page of it costs a page
// fault on its first touch, hundreds of them. The heap is grown here by its pad at once and marked
// for huge pages from the next 2 MiB boundary on, so that it is filled a huge page, one fault, at a
// time. The heap below the boundary is taken by one block that is never used (its pages are never
// touched), so that the blocks of the game start on the boundary. Should the heap not lie where its
// top says (another arena, a heap that is not contiguous), nothing is marked and it grows in pages.
void growHeapInHugePages() {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  constexpr std::uintptr_t kLeastGap = std::uintptr_t{64} << 10;
  const auto topStart = [] {
    return reinterpret_cast<std::uintptr_t>(sbrk(0)) - static_cast<std::uintptr_t>(mallinfo2().keepcost);
  };
  const std::uintptr_t top = topStart();
  std::uintptr_t boundary = (top + kHugePage - 1) & ~(kHugePage - 1);
  // A gap too small to be sure to come from the top (a freed block could hold it) waits for the next boundary.
  if (boundary - top < kLeastGap) boundary += kHugePage;
  static void* const belowBoundary = std::malloc(boundary - top - 128);
  if (!belowBoundary || topStart() > boundary) return;
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kHugePage - 1);
  if (end > boundary) madvise(reinterpret_cast<void*>(boundary), end - boundary, MADV_HUGEPAGE);
}
#endif

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Loading a level takes a few megabytes in many small pieces: the heap grows in large steps
  // instead of a page or so at a time, and is not given back between loads only to grow again.
  // Large blocks (a scene's text and its values, the unused block below the heap's huge pages) come
  // from the heap as well, and not each from a mapping of its own, to be given back at once and
  // mapped and faulted in again for the next.
  mallopt(M_TOP_PAD, 8 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
#if defined(MADV_HUGEPAGE) && !defined(AISLE_ADDRESS_SANITIZER)
  growHeapInHugePages();
#endif
#endif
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
  std::vector<std::string> rest(argv + 2, argv + argc);
  if (command == "sim") {
    for (const std::string& arg : rest) {
      if (arg == "--help" || arg == "-h") {
        std::fputs(app::kSimUsage, stdout);
        return 0;
      }
    }
    std::string error;
    auto options = app::ParseSimOptions(rest, error);
    if (!options) {
      std::fprintf(stderr, "aisle sim: %s\n\n%s", error.c_str(), app::kSimUsage);
      return 2;
    }
    options->endsProgram = true;
    return app::RunSim(*options, std::cout, std::cerr);
  }
  if (command == "play") {
    for (const std::string& arg : rest) {
      if (arg == "--help" || arg == "-h") {
        std::fputs(app::kPlayUsage, stdout);
        return 0;
      }
    }
    std::string error;
    auto options = app::ParsePlayOptions(rest, error);
    if (!options) {
      std::fprintf(stderr, "aisle play: %s\n\n%s", error.c_str(), app::kPlayUsage);
      return 2;
    }
    return app::RunPlay(*options, std::cout, std::cerr);
  }
  if (command == "levels") return levels(rest);
  std::fprintf(stderr, "aisle: unknown command '%s'\n\n%s", argv[1], kUsage);
  return 2;
}
