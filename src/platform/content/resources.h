#pragma once
// The resources folder (assets/resources): templates loaded by path at run time.

#include <memory>
#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/world.h"

namespace platform {

struct ResourceRequest {
  std::string path;
  bool isDone = false;
  Template asset;  // empty when the path names nothing
};

class Resources : public WorldSystem {
 public:
  explicit Resources(World& world) : world_(world) {}

  // Done at the earliest one frame later; a path that names nothing gives an empty template (logged
  // then). The file is read at once, so that a request made while a scene loads costs its frames
  // nothing but the handing over.
  static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path);
  static Template Load(const std::string& path);

  void onUpdate() override;

 private:
  World& world_;
  struct Pending {
    std::shared_ptr<ResourceRequest> request;
    uint64_t frame;
    Template loaded;
    std::string error;  // why nothing was loaded
  };
  static Template read(const std::string& path, std::string& error);
  std::vector<Pending> pending_;
};

}  // namespace platform
