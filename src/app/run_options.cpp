/*
 * Reads the options the commands share and puts two of them into effect. ParseRunOption goes
 * through the arguments with an OptionReader and fills RunOptions without starting anything.
 * UseAssetsFolder and SelectLevel come later and change state for the whole process: the content
 * root and the saved level numbers. SelectLevel needs a catalogue that has been read already.
 */
#include "app/run_options.h"

#include <filesystem>

#include "app/bots.h"
#include "app/catalogue.h"
#include "game_flow/game_data.h"
#include "platform/content/content.h"

namespace app {

// Moves the reader onto the value, so flag() then returns that value; the message is therefore
// built before the move.
const std::string* OptionReader::value() {
  if (index_ + 1 >= args_.size()) {
    error_ = flag() + " needs a value";
    return nullptr;
  }
  return &args_[++index_];
}

std::optional<platform::DateTime> ParseClock(const std::string& text) {
  using namespace platform;
  // A date and time to the second, a minute form as the world clock answers, or the store's
  // round-trip form; without a zone it is this machine's local time.
  std::optional<DateTime> time = Format::ParseRoundTrip(text);
  if (!time) time = Format::ParseMinuteOffset(text);
  // Sixteen characters is the length of "2026-12-24T09:30", which is tried again as
  // "2026-12-24T09:30:00".
  if (!time && text.size() == 16) time = Format::ParseRoundTrip(text + ":00");
  if (!time) return std::nullopt;
  // The fields stay as typed and just gain the local kind; a fraction of a second is dropped.
  if (time->Kind() == DateKind::Unspecified) {
    time = DateTime(time->Year(), time->Month(), time->Day(), time->Hour(), time->Minute(), time->Second(),
                    DateKind::Local);
  }
  return time;
}

OptionResult ParseRunOption(OptionReader& reader, RunOptions& options) {
  // The reference stays on the flag's own string, so it still names the flag after value() has
  // moved on.
  const std::string& flag = reader.flag();
  auto text = [&](auto& field) {
    const std::string* v = reader.value();
    if (!v) return OptionResult::Refused;
    field = *v;
    return OptionResult::Taken;
  };
  if (flag == "--dev") {
    options.dev = true;
    return OptionResult::Taken;
  }
  if (flag == "--clock") {
    const std::string* v = reader.value();
    if (!v) return OptionResult::Refused;
    options.clock = ParseClock(*v);
    if (!options.clock) {
      reader.refuse("--clock takes a date and time such as 2026-12-24T09:30:00, with Z or an offset such as +01:00 "
                    "if it is not in this machine's zone");
      return OptionResult::Refused;
    }
    return OptionResult::Taken;
  }
  if (flag == "--scene") return text(options.scene);
  if (flag == "--input") return text(options.inputFile);
  if (flag == "--save-dir") return text(options.saveDir);
  if (flag == "--assets") return text(options.assets);
  // Leaves before value() is called, so the caller can still read the flag and its value.
  if (flag != "--level" && flag != "--bot" && flag != "--seed") return OptionResult::NotMine;

  const std::string* v = reader.value();
  if (!v) return OptionResult::Refused;
  if (flag == "--seed") {
    if (!ParseNumber(*v, options.seed)) {
      reader.refuse("--seed takes a whole number, 0 or more");
      return OptionResult::Refused;
    }
    options.seedGiven = true;
  } else if (flag == "--level") {
    // Splits at the first dot: "2.1" gives 2 and 1, while "2.1.3" is refused because "1.3" is no
    // whole number.
    size_t dot = v->find('.');
    int group = 0, sub = 0;
    if (dot == std::string::npos || !ParseNumber(v->substr(0, dot), group) || !ParseNumber(v->substr(dot + 1), sub) ||
        group < 1 || sub < 1) {
      reader.refuse("--level takes GROUP.SUBLEVEL, both counted from 1 (e.g. 2.1)");
      return OptionResult::Refused;
    }
    options.level = std::make_pair(group, sub);
  } else {
    std::string botError;
    // The bot made here just checks the name; SessionLoop::Open makes the one that plays.
    if (!MakeBot(*v, botError)) {
      reader.refuse(botError);
      return OptionResult::Refused;
    }
    options.bot = *v;
  }
  return OptionResult::Taken;
}

bool UseAssetsFolder(const std::optional<std::string>& assets, std::string& error) {
  if (assets) platform::Content::SetAssetsRoot(*assets);
  const std::filesystem::path root = platform::Content::AssetsRoot();
  // With an error code the check does not throw, and a failed look-up counts as a missing folder.
  std::error_code failure;
  if (!std::filesystem::is_directory(root, failure)) {
    error = "the content folder " + root.string() + " does not exist";
    return false;
  }
  return true;
}

bool SelectLevel(std::pair<int, int> level, const std::vector<CatalogueEntry>& catalogue, std::string& error) {
  auto [group, sub] = level;
  bool found = false;
  for (const CatalogueEntry& entry : catalogue) found |= entry.group == group && entry.subLevel == sub;
  if (!found) {
    error = "--level " + std::to_string(group) + "." + std::to_string(sub) +
            " is not in the catalogue (see aisle levels)";
    return false;
  }
  // The saved numbers count from 0, so 2.1 is stored as 1 and 0. Nothing is written for an unknown
  // level.
  game::GameData::SetLevelNo(group - 1);
  game::GameData::SetSubLevelNo(sub - 1);
  game::GameData::SetVisibleLevelId(CataloguePosition(catalogue, group, sub));
  return true;
}

}  // namespace app
