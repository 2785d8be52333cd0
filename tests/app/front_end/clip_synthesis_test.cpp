/*
 * Checks that each named clip comes out at the length asked for, loud enough to hear but within
 * full scale, and close to zero at its end.
 */
#include "app/front_end/clip_synthesis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace app::front_end {
namespace {

TEST(SynthesisedClips, EachLastsItsClipsLengthStaysInRangeAndEndsInSilence) {
  for (const char* name : {"click", "complete", "fail", "cheering", "pick_good", "music"}) {
    SCOPED_TRACE(name);
    const float length = std::string(name) == "music" ? 3.0f : 0.4f;
    std::vector<float> samples = SynthesiseClip(name, length, 8000);
    // 0.4 s at 8000 samples a second makes 3200. Fatal on failure, since back() below needs a
    // sample.
    ASSERT_EQ(samples.size(), static_cast<size_t>(length * 8000));
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    EXPECT_GT(loudest, 0.02f);  // something to hear
    EXPECT_LE(loudest, 1.0f);
    EXPECT_NEAR(samples.back(), 0.0f, 1e-3f);
  }
}

}  // namespace
}  // namespace app::front_end
