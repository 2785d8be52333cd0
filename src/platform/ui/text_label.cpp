/*
 * Registers the world text component and shows its fields to a visitor by name.
 */
#include "platform/ui/text_label.h"

namespace platform {

AISLE_REGISTER_COMPONENT(TextLabel)

void TextLabel::Reflect(FieldVisitor& v) {
  v("text", text);
  v("color", color);
  v("fontSize", fontSize);
  v("alignment", alignment);
  v("faceCamera", faceCamera);
}

}  // namespace platform
