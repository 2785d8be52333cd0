#include "app/catalogue.h"

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/content/content.h"
#include "platform/content/content_document.h"
#include "game_flow/game_manager.h"
#include "game_flow/level_properties.h"
#include "platform/core/world.h"
#include "platform/maths/enum_names.h"

namespace app {

CatalogueEntry CatalogueEntryOf(int group, int subLevel, const game::LevelProperties* level) {
  CatalogueEntry entry{group, subLevel, "", "", ""};
  if (level) {
    entry.type = game::LevelTypeName(level->_LevelType);
    entry.ending = game::EndingName(level->Ending);
    entry.path = level->Path;
  }
  return entry;
}

std::vector<CatalogueEntry> CatalogueOf(const game::GameManager& manager) {
  std::vector<CatalogueEntry> entries;
  for (size_t g = 0; g < manager.Levels.size(); ++g) {
    const auto& group = manager.Levels[g].Levels;
    for (size_t s = 0; s < group.size(); ++s) {
      entries.push_back(CatalogueEntryOf(static_cast<int>(g) + 1, static_cast<int>(s) + 1, group[s].get()));
    }
  }
  return entries;
}

namespace {

using Value = platform::ContentValue;
using Items = std::span<const Value>;

constexpr const char* kGamePlayScene = "scenes/GamePlay.json";

// The catalogue as the objects of the gameplay scene's file give it, read from the file's text
// without building a scene: the first game manager of the scene's own objects (not inside a
// template), depth first, and the level of each of its rows, found by the row's reference as the
// loader would find it. Nothing when the text does not say it plainly (no game manager of its own,
// a level inside a template, a row or a field not of the form the loader reads), and the scene
// must be built to tell.
class SceneRows {
 public:
  explicit SceneRows(const Value& scene) : scene_(scene) {}

  std::optional<std::vector<CatalogueEntry>> read() const {
    const std::optional<Items> objects = listAt(scene_, "objects");
    if (!objects) return std::nullopt;
    const Value* manager = gameManagerIn(*objects);
    if (!manager) return std::nullopt;
    const Value* groups = manager->find("Levels");
    if (!groups) return std::vector<CatalogueEntry>{};
    if (!groups->is_array()) return std::nullopt;
    std::vector<CatalogueEntry> entries;
    for (size_t g = 0; g < groups->size(); ++g) {
      const std::optional<Items> rows = listAt((*groups)[g], "Levels");
      if (!rows) return std::nullopt;
      for (size_t r = 0; r < rows->size(); ++r) {
        std::optional<CatalogueEntry> entry = entryOf(*objects, (*rows)[r]);
        if (!entry) return std::nullopt;
        entry->group = static_cast<int>(g) + 1;
        entry->subLevel = static_cast<int>(r) + 1;
        entries.push_back(*entry);
      }
    }
    return entries;
  }

 private:
  // The items of a list under a key of an object: none when the key is missing, nothing at all
  // when the value is not a list.
  static std::optional<Items> listAt(const Value& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const Value* list = object.find(key);
    if (!list) return Items();
    if (!list->is_array()) return std::nullopt;
    return Items(list->begin(), list->end());
  }

  static const Value* componentOf(const Value& object, std::string_view type) {
    const std::optional<Items> components = listAt(object, "components");
    if (!components) return nullptr;
    for (const Value& c : *components) {
      const Value* named = c.find("type");
      if (named && named->is_string() && named->text() == type) return &c;
    }
    return nullptr;
  }

  // Whether an object's name can be told from its own text (a template instance without a name
  // of its own takes the template's), and the name.
  static std::optional<std::string_view> nameOf(const Value& object) {
    if (!object.is_object()) return std::nullopt;
    const Value* name = object.find("name");
    if (!name) {
      if (object.contains("template")) return std::nullopt;
      return std::string_view("GameObject");
    }
    if (!name->is_string()) return std::nullopt;
    return name->text();
  }

  // The first game manager of a list of objects and their children, depth first. Template
  // instances (the scene's services) are passed over: a scene has one game manager, its own.
  static const Value* gameManagerIn(Items objects) {
    for (const Value& object : objects) {
      if (!object.is_object()) return nullptr;
      if (object.contains("template")) continue;
      if (const Value* manager = componentOf(object, "GameManager")) return manager;
      const std::optional<Items> children = listAt(object, "children");
      if (!children) return nullptr;
      if (const Value* manager = gameManagerIn(*children)) return manager;
    }
    return nullptr;
  }

  // The object at a path of names under a list of objects: each step takes the first object of
  // the name that has the rest of the path, as references are resolved. Null when there is none
  // or the way cannot be told without building the scene.
  enum class Found { Yes, No, CannotTell };
  static Found objectAt(Items objects, std::string_view path, const Value*& found) {
    const std::string_view first = path.substr(0, path.find('/'));
    for (const Value& object : objects) {
      const std::optional<std::string_view> name = nameOf(object);
      if (!name) return Found::CannotTell;
      if (*name != first) continue;
      if (object.contains("template")) return Found::CannotTell;
      if (first.size() == path.size()) {
        found = &object;
        return Found::Yes;
      }
      const std::optional<Items> children = listAt(object, "children");
      if (!children) return Found::CannotTell;
      const Found inside = objectAt(*children, path.substr(first.size() + 1), found);
      if (inside != Found::No) return inside;
    }
    return Found::No;
  }

  template <class E>
  static std::optional<std::string> enumField(const Value& level, const char* key) {
    const Value* value = level.find(key);
    if (!value) return std::string(platform::EnumNames<E>::names[0]);
    if (!value->is_string() || platform::EnumIndex(platform::EnumNames<E>::names, value->text()) < 0) return std::nullopt;
    return value->get<std::string>();
  }

  // A row's entry (its place aside): a reference to a level ("Path:LevelProperties"), or null.
  static std::optional<CatalogueEntry> entryOf(Items objects, const Value& row) {
    if (row.is_null()) return CatalogueEntryOf(0, 0, nullptr);
    const Value* named = row.find("ref");
    if (!row.is_object() || row.size() != 1 || !named || !named->is_string()) return std::nullopt;
    const std::string_view ref = named->text();
    const size_t colon = ref.rfind(':');
    if (colon == std::string::npos || ref.substr(colon + 1) != "LevelProperties") return std::nullopt;
    const Value* object = nullptr;
    if (objectAt(objects, ref.substr(0, colon), object) != Found::Yes) return std::nullopt;
    const Value* level = componentOf(*object, "LevelProperties");
    if (!level) return std::nullopt;
    CatalogueEntry entry;
    std::optional<std::string> type = enumField<game::LevelProperties::LevelType>(*level, "_LevelType");
    std::optional<std::string> ending = enumField<game::LevelProperties::endingStyle>(*level, "Ending");
    const Value* path = level->find("Path");
    if (!type || !ending || (path && !path->is_string())) return std::nullopt;
    entry.type = std::move(*type);
    entry.ending = std::move(*ending);
    if (path) entry.path = path->get<std::string>();
    return entry;
  }

  const Value& scene_;
};

// The catalogue built the long way: the gameplay scene's objects are built in a world of their
// own and never wake, so nothing of the game runs and nothing reaches a run.
std::vector<CatalogueEntry> readFromScene(std::string& error) {
  platform::World world;
  if (std::optional<platform::ContentError> refused = platform::Content::ReadScene(world, kGamePlayScene)) {
    error = "the gameplay scene could not be loaded";
    return {};
  }
  game::GameManager* manager = world.FindObjectOfType<game::GameManager>(true);
  if (!manager) {
    error = "the gameplay scene has no game manager";
    return {};
  }
  return CatalogueOf(*manager);
}

}  // namespace

std::vector<CatalogueEntry> ReadCatalogue(std::string& error) {
  // The document is the loader's own, parsed again only when the file's text changed, and shared
  // with the session that loads the scene next.
  platform::ContentError unread;
  std::optional<std::vector<CatalogueEntry>> rows;
  if (std::shared_ptr<const platform::ContentDocument> scene = platform::Content::SceneDocument(kGamePlayScene, unread)) {
    rows = SceneRows(scene->root()).read();
  }
  if (rows && !rows->empty()) return std::move(*rows);
  return readFromScene(error);
}

int CataloguePosition(const std::vector<CatalogueEntry>& catalogue, int group, int subLevel) {
  int position = 0;
  for (const CatalogueEntry& entry : catalogue) {
    if (entry.group == group && entry.subLevel == subLevel) return position;
    ++position;
  }
  return position;
}

}  // namespace app
