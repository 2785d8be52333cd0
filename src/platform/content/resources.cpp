/*
 * Loads templates by path, either for immediate use or as a request that the frame update fulfils.
 * Both ways share one read that returns its failure as text, so a direct load logs it at once
 * while an asynchronous one holds it until delivery.
 */
#include "platform/content/resources.h"

#include "platform/core/log.h"

namespace platform {

Template Resources::read(const std::string& path, std::string& error) {
  ContentError failure;
  Template loaded = Content::LoadTemplate("resources/" + path, &failure);
  if (!loaded) error = "resource '" + path + "' cannot be loaded: " + failure.text();
  return loaded;
}

Template Resources::Load(const std::string& path) {
  std::string error;
  Template loaded = read(path, error);
  if (!loaded) Log::Error(error);
  return loaded;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(const std::string& path) {
  World& world = World::Current();
  auto request = std::make_shared<ResourceRequest>();
  request->path = path;
  Pending pending{request, world.clock().frameCount, Template(), std::string()};
  pending.loaded = read(path, pending.error);
  world.system<Resources>().pending_.push_back(std::move(pending));
  return request;
}

void Resources::onUpdate() {
  size_t kept = 0;
  for (size_t i = 0; i < pending_.size(); ++i) {
    Pending& p = pending_[i];
    // A request made in frame 10 is held through frame 10's updates and delivered from frame 11.
    // Waiting entries move forward in order over the delivered ones, and the leftover tail is
    // erased.
    if (p.frame < world_.clock().frameCount) {
      p.request->asset = std::move(p.loaded);
      if (!p.request->asset) Log::Error(p.error);
      p.request->isDone = true;
    } else {
      if (kept != i) pending_[kept] = std::move(p);
      ++kept;
    }
  }
  pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(kept), pending_.end());
}

}  // namespace platform
