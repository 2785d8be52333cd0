#pragma once
// WonStatement: a result line and the colour to show it in, such as a gambling side's "x2" in gold.

#include <string>

#include "platform/core/fields.h"
#include "platform/maths/color.h"

namespace game {

struct WonStatement {
  platform::Color clr = platform::Color::White();
  std::string line;

  void Reflect(platform::FieldVisitor& v) {
    v("clr", clr);
    v("line", line);
  }
};

}  // namespace game
