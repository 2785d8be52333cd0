#include "platform/maths/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(Utf8Test, EachCharacterIsMeasuredAndEveryBadFormIsRefused) {
  struct Case {
    std::string bytes;
    std::size_t length;  // of the first character, 0 when it is not one
  };
  const std::vector<Case> cases = {
      {"a", 1},
      {"\x7f", 1},
      {"\xc3\xa9", 2},            // é
      {"\xe2\x82\xac", 3},        // €
      {"\xf0\x9f\x92\x8d", 4},    // the ring
      {"\xf4\x8f\xbf\xbf", 4},    // U+10FFFF, the last
      {"\x80", 0},                // a stray continuation byte
      {"\xc0\xaf", 0},            // overlong
      {"\xc1\xbf", 0},            // overlong
      {"\xe0\x9f\xbf", 0},        // overlong three bytes
      {"\xed\xa0\x80", 0},        // a surrogate
      {"\xf0\x8f\xbf\xbf", 0},    // overlong four bytes
      {"\xf4\x90\x80\x80", 0},    // past U+10FFFF
      {"\xf5\x80\x80\x80", 0},
      {"\xe2\x82", 0},            // cut short
      {"\xe2\x28\xac", 0},        // a second byte that does not continue
      {"\xf0\x9f\x92\x28", 0},    // a last byte that does not continue
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(Utf8Length(c.bytes.data(), c.bytes.data() + c.bytes.size()), c.length);
    EXPECT_EQ(IsUtf8(c.bytes), c.length == c.bytes.size());
    EXPECT_EQ(IsUtf8("ok " + c.bytes + " ok"), c.length == c.bytes.size());
  }
  EXPECT_TRUE(IsUtf8(""));
}

}  // namespace
}  // namespace platform
