#pragma once
// DataBase<T>: one plain record kept as JSON text in the key-value store under
// "<T::kTypeName>_PrefsKey", its keys the record's field names in the order Reflect lists them.
// The record is loaded on first use; on a fresh install the defaults are stored at once.
//   if (DataBase<AdsRemoteSettings>::Instance().LogAdEvents) ...
//
// The record in memory belongs to the current world (a world system), so a new run of the game
// reads its own store afresh.
//
// Main thread only.

#include <concepts>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/content/record_json.h"
#include "platform/store/store.h"

namespace game {

template <class T>
concept StoredRecord = platform::Record<T> && std::default_initializable<T> && requires {
  { T::kTypeName } -> std::convertible_to<const char*>;
};

template <StoredRecord T>
class DataBase : public platform::WorldSystem {
 public:
  explicit DataBase(platform::World&) {}

  static std::string Key() { return std::string(T::kTypeName) + "_PrefsKey"; }

  // The current record, loaded from the store when none is held.
  static T& Instance() {
    if (!held()) Load();
    return *held();
  }
  // Replaces the current record without saving it.
  static void SetInstance(T value) { held() = std::move(value); }

  static void Load() {
    platform::KeyValueStore& store = platform::Prefs::Current();
    const std::string key = Key();
    if (!store.HasKey(key)) {
      platform::Log::Info(key + " ------ Not Found!");
      held() = T{};
      Save();
      return;
    }
    const std::string text = store.GetString(key);
    T loaded{};
    if (auto error = platform::RecordJson::FromJson(text, loaded)) {
      // A damaged record gives way to the defaults rather than leaving the game without settings.
      platform::Log::Error(key + " ------ Unreadable, defaults stored: " + *error);
      held() = T{};
      Save();
      return;
    }
    held() = std::move(loaded);
    platform::Log::Info(key + " ------ Loaded \n\n " + text);
  }

  static void Save() {
    const std::string key = Key();
    const std::string text = platform::RecordJson::ToJson(Instance());
    platform::Prefs::Current().SetString(key, text);
    platform::Log::Info(key + " ------ Saved \n\n " + text);
  }

  static void Override_Data(T value) {
    held() = std::move(value);
    Save();
  }

 private:
  static std::optional<T>& held() { return platform::World::Current().system<DataBase>().m_Data; }

  std::optional<T> m_Data;
};

}  // namespace game
