#pragma once
// The scene manager: the build list of scenes, loaded by index from "scenes/<Name>.json".
//
// LoadScene replaces the active scene at the end of the frame: the objects of the old scene are
// destroyed (all but those marked to survive scene loads) and the new scene's objects wake before
// the next frame. LoadSceneAsync reads the file over at least one frame and, while its activation
// is held back, waits at progress 0.9. A scene that fails to load leaves the old one in place.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace platform {

struct SceneLoad {
  int index = -1;
  float progress = 0;
  bool isDone = false;
  bool allowSceneActivation = true;
  bool failed = false;
};

class SceneManager : public WorldSystem {
 public:
  explicit SceneManager(World& world) : world_(world) {}
  static SceneManager& Instance();  // the current world's

  void SetBuildList(std::vector<std::string> names);
  const std::vector<std::string>& buildList() const { return buildList_; }
  int sceneCount() const { return static_cast<int>(buildList_.size()); }

  int activeIndex() const { return activeIndex_; }
  std::string activeName() const;

  void LoadScene(int index);
  void LoadScene(const std::string& name);
  std::shared_ptr<SceneLoad> LoadSceneAsync(int index);
  bool LoadNow(int index);  // loads at once (start-up); false when the scene was refused

  // Every scene loaded, in order, by name.
  const std::vector<std::string>& loads() const { return loads_; }
  // Called after each scene load, with the new scene's index.
  void OnSceneLoaded(std::function<void(int)> listener) { listeners_.push_back(std::move(listener)); }
  // Called when a loaded scene is about to replace the active one, while the old scene's objects
  // still stand.
  void OnSceneUnloading(std::function<void()> listener) { unloadListeners_.push_back(std::move(listener)); }

  void onUpdate() override;
  void onEndOfFrame() override;

 private:
  bool activate(int index);

  World& world_;
  std::vector<std::string> buildList_{"Splash", "Menu", "GamePlay"};
  int activeIndex_ = -1;
  int pendingIndex_ = -1;
  std::vector<std::shared_ptr<SceneLoad>> asyncLoads_;
  std::vector<std::string> loads_;
  std::vector<std::function<void(int)>> listeners_;
  std::vector<std::function<void()>> unloadListeners_;
  int nextSceneHandle_ = 1;
};

}  // namespace platform
