#include "platform/content/resources.h"

#include "platform/core/log.h"

namespace platform {

Template Resources::Load(const std::string& path) {
  ContentError error;
  Template loaded = Content::LoadTemplate("resources/" + path, &error);
  if (!loaded) Log::Error("resource '" + path + "' cannot be loaded: " + error.text());
  return loaded;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(const std::string& path) {
  World& world = World::Current();
  auto request = std::make_shared<ResourceRequest>();
  request->path = path;
  world.system<Resources>().pending_.push_back(Pending{request, world.clock().frameCount});
  return request;
}

void Resources::onUpdate() {
  std::vector<Pending> later;
  for (Pending& p : pending_) {
    if (p.frame < world_.clock().frameCount) {
      p.request->asset = Load(p.request->path);
      p.request->isDone = true;
    } else {
      later.push_back(std::move(p));
    }
  }
  pending_ = std::move(later);
}

}  // namespace platform
