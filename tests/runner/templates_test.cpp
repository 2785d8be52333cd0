// The runner's templates load whole, so that levels can be composed from them.

#include <gtest/gtest.h>

#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "runner/extra_path.h"
#include "runner/player_movement.h"
#include "runner/player_references.h"

namespace game {
namespace {

// Loads each template by its path into a world of its own and makes a copy of it, then reads the
// log. The log is cleared for each path, so an error entry belongs to the template named in the
// trace; entries of other levels are let through. The second test looks inside two of the copies
// for the references the runner needs.
TEST(RunnerTemplates, EveryTemplateLoadsAndCopiesWithoutComplaint) {
  for (const char* path : {"prefabs/runner/player", "prefabs/runner/bride_rig", "prefabs/track/finish_line",
                           "prefabs/track/lane_narrowing", "prefabs/track/magnet_pickup", "prefabs/track/side_path"}) {
    SCOPED_TRACE(path);
    platform::World world;
    platform::Log::Clear();
    platform::ContentError error;
    platform::Template source = platform::Content::LoadTemplate(path, &error);
    ASSERT_TRUE(source) << error.text();
    ASSERT_NE(platform::Instantiate(source), nullptr);
    for (const auto& entry : platform::Log::Entries()) EXPECT_NE(entry.level, platform::LogLevel::Error) << entry.text;
  }
}

TEST(RunnerTemplates, ThePlayerCarriesEveryRigAndTheSidePathItsPoints) {
  platform::World world;
  platform::GameObject* player = platform::Instantiate(platform::Content::LoadTemplate("prefabs/runner/player"));
  ASSERT_NE(player, nullptr);
  auto* movement = player->GetComponent<PlayerMovement>();
  ASSERT_NE(movement, nullptr);
  EXPECT_EQ(player->tag(), "Player");
  for (auto* rig : {movement->Bride.get(), movement->Cake.get(), movement->Ring.get(), movement->Car.get(),
                    movement->Bestie.get()}) {
    // Asserted, not just expected, because the bride's rig is dereferenced below.
    ASSERT_NE(rig, nullptr);
  }
  EXPECT_TRUE(movement->Decore);
  ASSERT_TRUE(movement->Magnet);
  EXPECT_TRUE(movement->Bride->anim);
  EXPECT_TRUE(movement->Bride->MovingCamera);

  platform::GameObject* path = platform::Instantiate(platform::Content::LoadTemplate("prefabs/track/side_path"));
  ASSERT_NE(path, nullptr);
  // No frame has run here, so the three points must be there as soon as the copy is made.
  EXPECT_EQ(path->GetComponent<ExtraPath>()->points.size(), 3u);
}

}  // namespace
}  // namespace game
