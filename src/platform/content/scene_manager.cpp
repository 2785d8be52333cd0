/*
 * Switches the world between the scenes of a build list. Requests are only recorded when made; the
 * end of the frame carries them out, so a switch never happens in the middle of the updates.
 * Immediate, deferred and asynchronous loads all end in one activation step, which expects an
 * index already checked against the list.
 */
#include "platform/content/scene_manager.h"

#include <algorithm>

#include "platform/content/content.h"
#include "platform/core/log.h"

namespace platform {

SceneManager& SceneManager::Instance() { return World::Current().system<SceneManager>(); }

void SceneManager::SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }

std::string SceneManager::activeName() const {
  if (activeIndex_ < 0 || activeIndex_ >= sceneCount()) return "";
  return buildList_[static_cast<size_t>(activeIndex_)];
}

void SceneManager::LoadScene(int index) {
  if (index < 0 || index >= sceneCount()) {
    Log::Error("scene index " + std::to_string(index) + " is not in the build list");
    return;
  }
  // A single slot holds the request, so the last call made before the end of the frame wins.
  pendingIndex_ = index;
}

void SceneManager::LoadScene(const std::string& name) {
  auto it = std::find(buildList_.begin(), buildList_.end(), name);
  if (it == buildList_.end()) {
    Log::Error("scene '" + name + "' is not in the build list");
    return;
  }
  LoadScene(static_cast<int>(it - buildList_.begin()));
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(int index) {
  auto load = std::make_shared<SceneLoad>();
  load->index = index;
  if (index < 0 || index >= sceneCount()) {
    Log::Error("scene index " + std::to_string(index) + " is not in the build list");
    load->failed = true;
    load->isDone = true;
    return load;
  }
  asyncLoads_.push_back(load);
  return load;
}

bool SceneManager::LoadNow(int index) {
  if (index < 0 || index >= sceneCount()) {
    Log::Error("scene index " + std::to_string(index) + " is not in the build list");
    return false;
  }
  return activate(index);
}

bool SceneManager::activate(int index) {
  const std::string& name = buildList_[static_cast<size_t>(index)];
  int previous = world_.activeScene();
  // The new handle becomes active before the content is read, and the old one is kept so that a
  // refused load can restore it. Handles only count up, so a failed load uses one up too.
  world_.setActiveScene(nextSceneHandle_++);
  auto error = Content::LoadScene(world_, "scenes/" + name + ".json", [&] {
    // The listeners run from a copy, because one that registers another would otherwise grow the
    // vector being walked. They come before the destruction so that they can still reach the old
    // objects.
    for (auto& listener : std::vector(unloadListeners_)) listener();
    world_.DestroyScene(previous);
  });
  if (error) {
    world_.setActiveScene(previous);
    return false;
  }
  activeIndex_ = index;
  loads_.push_back(name);
  Log::Info("scene loaded: " + name);
  for (auto& listener : std::vector(listeners_)) listener(index);
  return true;
}

void SceneManager::onUpdate() {
  // An asynchronous load reads for a frame, then waits for its activation.
  for (auto& load : asyncLoads_) {
    if (load->progress < 0.9f) load->progress = 0.9f;
  }
}

void SceneManager::onEndOfFrame() {
  std::vector<std::shared_ptr<SceneLoad>> waiting;
  for (auto& load : asyncLoads_) {
    // A load requested after this frame's update still has progress 0 and waits for the next
    // frame. A plain request already pending also holds asynchronous loads back: it is carried out
    // below, and they follow at a later frame's end.
    if (load->progress >= 0.9f && load->allowSceneActivation && pendingIndex_ < 0) {
      pendingIndex_ = load->index;
      load->failed = !activate(load->index);
      pendingIndex_ = -1;
      load->progress = 1;
      load->isDone = true;
    } else {
      waiting.push_back(load);
    }
  }
  asyncLoads_ = std::move(waiting);
  if (pendingIndex_ >= 0) {
    int index = pendingIndex_;
    pendingIndex_ = -1;
    activate(index);
  }
}

}  // namespace platform
