/*
 * Checks the registry that makes components from their type names. Two types are registered by
 * macro, one name being the beginning of the other, so a lookup that compared only part of a name
 * would be caught. A third type is left unregistered and is put under a taken name by hand. The
 * registry is shared by the whole process, so the test that changes it puts the old factory back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace platform {
namespace {

class RegistryLamp : public Component {
  AISLE_COMPONENT(RegistryLamp)
};
AISLE_REGISTER_COMPONENT(RegistryLamp)

class RegistryLampPost : public Component {
  AISLE_COMPONENT(RegistryLampPost)
};
AISLE_REGISTER_COMPONENT(RegistryLampPost)

class RegistryBell : public Component {
  AISLE_COMPONENT(RegistryBell)
};

TEST(ComponentRegistry, FindsATypeByItsWholeNameOnlyAndListsEveryNameOnceInOrder) {
  // Names as a scene file holds them: views into a longer text, not ended by a NUL.
  const std::string text = "RegistryLampPost RegistryLamp";
  // "RegistryLampPost" has 16 letters and a space follows it, so code that read on to a NUL would
  // see both names as one.
  const std::string_view post = std::string_view(text).substr(0, 16);
  const std::string_view lamp = std::string_view(text).substr(17);

  std::unique_ptr<Component> made = ComponentRegistry::Create(lamp);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->TypeName(), std::string_view("RegistryLamp"));
  made = ComponentRegistry::Create(post);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->TypeName(), std::string_view("RegistryLampPost"));

  // One letter short, one letter long, the wrong case and no letters at all: none may match.
  for (std::string_view unknown : {std::string_view("RegistryLam"), std::string_view("RegistryLampPosts"),
                                   std::string_view("registrylamp"), std::string_view("")}) {
    SCOPED_TRACE(std::string(unknown));
    EXPECT_EQ(ComponentRegistry::Find(unknown), nullptr);
    EXPECT_FALSE(ComponentRegistry::Has(unknown));
    EXPECT_EQ(ComponentRegistry::Create(unknown), nullptr);
  }

  const std::vector<std::string> names = ComponentRegistry::Names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // In a sorted list equal names stand side by side, so finding no such pair means no name occurs
  // twice.
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  EXPECT_EQ(std::count(names.begin(), names.end(), "RegistryLamp"), 1);
}

TEST(ComponentRegistry, RegisteringANameAgainMakesTheNewTypeUnderIt) {
  // The return type is spelled out because the lambda would otherwise return a unique_ptr to
  // RegistryBell, which does not match Factory.
  const ComponentRegistry::Factory bell = []() -> std::unique_ptr<Component> { return std::make_unique<RegistryBell>(); };
  const ComponentRegistry::Factory before = ComponentRegistry::Find("RegistryLampPost");
  ASSERT_NE(before, nullptr);
  ComponentRegistry::Register("RegistryLampPost", bell);

  EXPECT_EQ(ComponentRegistry::Find("RegistryLampPost"), bell);
  std::unique_ptr<Component> made = ComponentRegistry::Create("RegistryLampPost");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->TypeName(), std::string_view("RegistryBell"));
  const std::vector<std::string> names = ComponentRegistry::Names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "RegistryLampPost"), 1);

  // Without this, a test running later in the same process would get a RegistryBell when asking
  // for "RegistryLampPost".
  ComponentRegistry::Register("RegistryLampPost", before);
  EXPECT_EQ(ComponentRegistry::Find("RegistryLampPost"), before);
}

}  // namespace
}  // namespace platform
