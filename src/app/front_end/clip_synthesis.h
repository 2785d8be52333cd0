#pragma once
// The game's clips made up as sound: every clip of the sound tables (assets/sounds/<name>.json,
// known by name and length) becomes a short tune of its own, the same on the desktop and in the
// browser.

#include <string>
#include <vector>

namespace app::front_end {

// The samples of a clip synthesised from its name, at `rate` samples per second: rising notes for
// a completed level, falling ones for a failure, a bright blip for a pickup, a soft noise burst for
// cheering, a quiet tune for music, a short tick for a click.
std::vector<float> SynthesiseClip(const std::string& name, float lengthSeconds, int rate);

}  // namespace app::front_end
