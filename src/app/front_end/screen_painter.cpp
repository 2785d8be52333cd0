#include "app/front_end/screen_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "platform/scene/animator.h"
#include "platform/ui/button.h"
#include "platform/scene/camera.h"
#include "platform/core/game_object.h"
#include "platform/ui/overlay.h"
#include "platform/scene/particle_system.h"
#include "platform/scene/renderer.h"
#include "platform/ui/text_label.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_graphics.h"
#include "platform/core/world.h"

namespace app::front_end {

using namespace platform;

namespace {

ImU32 colour(Color c, float alphaScale = 1.0f) {
  auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alphaScale));
}

// A rectangle of the game's screen (origin bottom-left) in window pixels (origin top-left).
void toWindow(const Rect2D& r, int height, Vec2 offset, ImVec2& min, ImVec2& max) {
  min = ImVec2(r.x + offset.x, static_cast<float>(height) - (r.y + r.height) + offset.y);
  max = ImVec2(r.x + r.width + offset.x, static_cast<float>(height) - r.y + offset.y);
}

// Where a text of this size starts inside a rectangle for an anchor.
ImVec2 anchored(TextAnchor anchor, ImVec2 min, ImVec2 max, ImVec2 size) {
  int a = static_cast<int>(anchor);
  int column = a % 3, row = a / 3;  // column: left, centre, right; row: upper, middle, lower
  float x = column == 0 ? min.x : column == 1 ? (min.x + max.x - size.x) * 0.5f : max.x - size.x;
  float y = row == 0 ? min.y : row == 1 ? (min.y + max.y - size.y) * 0.5f : max.y - size.y;
  return ImVec2(x, y);
}

void outlinedText(ImDrawList* list, ImFont* font, float size, ImVec2 at, ImU32 fill, ImU32 outline,
                  const std::string& text, float wrap = 0.0f) {
  const float o = std::max(1.0f, size / 16.0f);
  for (ImVec2 d : {ImVec2(-o, 0), ImVec2(o, 0), ImVec2(0, -o), ImVec2(0, o)}) {
    list->AddText(font, size, ImVec2(at.x + d.x, at.y + d.y), outline, text.c_str(), nullptr, wrap);
  }
  list->AddText(font, size, at, fill, text.c_str(), nullptr, wrap);
}

// A steady pseudo-random number in 0..1 for a particle.
float hash01(unsigned seed) {
  seed ^= seed >> 16;
  seed *= 0x7feb352dU;
  seed ^= seed >> 15;
  seed *= 0x846ca68bU;
  seed ^= seed >> 16;
  return static_cast<float>(seed & 0xffffff) / static_cast<float>(0xffffff);
}

float pixelsPerUnit(const Camera& camera, float depth, int height) {
  if (camera.orthographic) return static_cast<float>(height) / (2.0f * camera.orthographicSize);
  return static_cast<float>(height) / (2.0f * depth * std::tan(camera.fieldOfView * 0.5f * math::kDeg2Rad));
}

}  // namespace

void ScreenPainter::Paint(World& world, int width, int height, Vec2 shake, const Toast& toast, double now) {
  paintParticles(world, height, shake);
  paintWorldLabels(world, height, shake);
  if (animatorStates_) paintAnimatorStates(world, height, shake);
  paintScreens(world, height, shake);
  paintToast(toast, width, height, now);
}

void ScreenPainter::paintWorldLabels(World& world, int height, Vec2 offset) {
  Camera* camera = world.system<CameraSystem>().main();
  if (!camera) return;
  struct Placed {
    TextLabel* label;
    Vec3 screen;
  };
  std::vector<Placed> placed;
  for (TextLabel* label : world.FindObjectsOfType<TextLabel>()) {
    if (!label->isActiveAndEnabled() || label->text.empty()) continue;
    Vec3 s = camera->WorldToScreenPoint(label->transform()->position());
    if (s.z <= camera->nearClipPlane) continue;
    placed.push_back({label, s});
  }
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.screen.z > b.screen.z; });
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  for (const Placed& p : placed) {
    float worldHeight = p.label->fontSize * std::abs(p.label->transform()->lossyScale().y);
    float size = std::min(worldHeight * pixelsPerUnit(*camera, p.screen.z, height), 160.0f);
    if (size < 4.0f) continue;
    ImVec2 textSize = font_->CalcTextSizeA(size, FLT_MAX, 0.0f, p.label->text.c_str());
    ImVec2 centre(p.screen.x + offset.x, static_cast<float>(height) - p.screen.y + offset.y);
    ImVec2 at = anchored(p.label->alignment, centre, centre, textSize);
    outlinedText(list, font_, size, at, colour(p.label->color), IM_COL32(40, 20, 50, 200), p.label->text);
  }
}

void ScreenPainter::paintParticles(World& world, int height, Vec2 offset) {
  Camera* camera = world.system<CameraSystem>().main();
  if (!camera) return;
  const double time = world.clock().time;
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  std::vector<ParticleSystem*> systems = world.FindObjectsOfType<ParticleSystem>();
  std::erase_if(bursts_, [&](const auto& entry) {
    return std::find(systems.begin(), systems.end(), entry.first) == systems.end();
  });
  for (ParticleSystem* system : systems) {
    Burst& burst = bursts_[system];
    if (burst.playCount != system->playCount()) {
      burst.playCount = system->playCount();
      burst.startedAt = time;
    }
    if (!system->IsAlive()) continue;
    const float age = static_cast<float>(time - burst.startedAt) * system->simulationSpeed - system->startDelay;
    if (age < 0) continue;
    // Bursts read best short: the particles fly for at most a second and a half on screen.
    const float lifetime = std::clamp(system->startLifetime, 0.2f, 1.5f);
    const int count = std::clamp(static_cast<int>(system->rateOverTime * std::min(system->duration, 2.0f)), 10, 40);
    const Vec3 origin = system->transform()->position();
    for (int i = 0; i < count; ++i) {
      const unsigned seed = static_cast<unsigned>(i * 7919 + burst.playCount * 104729);
      float particleAge;
      if (system->loop) {
        particleAge = std::fmod(age + lifetime * static_cast<float>(i) / static_cast<float>(count), lifetime);
      } else {
        float born = std::min(system->duration, 0.3f) * static_cast<float>(i) / static_cast<float>(count);
        particleAge = age - born;
        if (particleAge < 0 || particleAge > lifetime) continue;
      }
      float u = hash01(seed) * 2.0f * math::kPi, v = hash01(seed + 1) * 0.9f + 0.1f;
      Vec3 direction(std::cos(u) * std::sqrt(1 - v * v), v, std::sin(u) * std::sqrt(1 - v * v));
      float speed = std::min(system->startSpeed, 6.0f) * (0.5f + 0.5f * hash01(seed + 2));
      Vec3 at = origin + direction * speed * particleAge + Vec3(0, -2.5f * particleAge * particleAge, 0);
      Vec3 s = camera->WorldToScreenPoint(at);
      if (s.z <= camera->nearClipPlane) continue;
      float radius = std::clamp(0.25f * system->startSize * pixelsPerUnit(*camera, s.z, height), 1.5f, 24.0f);
      float fade = 1.0f - particleAge / lifetime;
      Color c = system->startColor;
      list->AddCircleFilled(ImVec2(s.x + offset.x, static_cast<float>(height) - s.y + offset.y), radius,
                            colour(c, fade), 8);
    }
  }
}

void ScreenPainter::paintAnimatorStates(World& world, int height, Vec2 offset) {
  Camera* camera = world.system<CameraSystem>().main();
  if (!camera) return;
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  for (Animator* animator : world.FindObjectsOfType<Animator>()) {
    if (!animator->isActiveAndEnabled() || animator->CurrentStateName().empty()) continue;
    float top = -1e9f;
    Vec3 centre(0);
    int found = 0;
    for (Renderer* r : animator->gameObject()->GetComponentsInChildren<Renderer>()) {
      if (!r->isActiveAndEnabled()) continue;
      RenderBounds b = r->bounds();
      top = std::max(top, b.max().y);
      centre += b.center;
      ++found;
    }
    if (found == 0) continue;  // a prop without a body shows nothing
    centre /= static_cast<float>(found);
    Vec3 s = camera->WorldToScreenPoint(Vec3(centre.x, top + 0.3f, centre.z));
    if (s.z <= camera->nearClipPlane || s.z > 60.0f) continue;
    const std::string& state = animator->CurrentStateName();
    const float size = 13.0f;
    ImVec2 textSize = font_->CalcTextSizeA(size, FLT_MAX, 0.0f, state.c_str());
    ImVec2 at(s.x + offset.x - textSize.x * 0.5f, static_cast<float>(height) - s.y + offset.y - textSize.y);
    list->AddRectFilled(ImVec2(at.x - 4, at.y - 1), ImVec2(at.x + textSize.x + 4, at.y + textSize.y + 1),
                        IM_COL32(30, 20, 40, 150), 4.0f);
    list->AddText(font_, size, at, IM_COL32(255, 240, 250, 255), state.c_str());
  }
}

namespace {

// The pictures the game names that are drawn as shapes in their rectangle: "coin" a disc, "key" a
// key lying on its side, "arrow_up" an arrow, "venue_KIND" a wedding venue, "promo_cake_N" a
// wedding cake. False for any other name, which is drawn as the plain rectangle.
bool paintShape(ImDrawList* list, const std::string& sprite, ImVec2 min, ImVec2 max, ImU32 fill) {
  const float w = max.x - min.x, h = max.y - min.y;
  const ImVec2 c((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
  if (sprite == "coin") {
    list->AddCircleFilled(c, std::min(w, h) * 0.5f, fill, 32);
    return true;
  }
  if (sprite == "key") {
    const float r = std::min(w, h) * 0.3f;
    const ImVec2 ring(min.x + r + w * 0.04f, c.y);
    list->AddCircle(ring, r * 0.75f, fill, 24, r * 0.5f);
    list->AddRectFilled(ImVec2(ring.x + r * 0.9f, c.y - h * 0.07f), ImVec2(max.x - w * 0.04f, c.y + h * 0.07f), fill);
    for (float at : {0.72f, 0.88f}) {
      const float x = min.x + w * at;
      list->AddRectFilled(ImVec2(x, c.y), ImVec2(x + w * 0.08f, c.y + h * 0.25f), fill);
    }
    return true;
  }
  if (sprite == "arrow_up") {
    list->AddTriangleFilled(ImVec2(c.x, min.y), ImVec2(max.x, min.y + h * 0.5f), ImVec2(min.x, min.y + h * 0.5f), fill);
    list->AddRectFilled(ImVec2(c.x - w * 0.18f, min.y + h * 0.45f), ImVec2(c.x + w * 0.18f, max.y), fill);
    return true;
  }
  if (sprite.starts_with("venue_")) {
    // A wedding venue: a chapel with its roof and door, or a tower for the tower venue.
    if (sprite == "venue_eiffel_tower") {
      list->AddTriangleFilled(ImVec2(c.x, min.y), ImVec2(max.x - w * 0.1f, max.y), ImVec2(min.x + w * 0.1f, max.y), fill);
      list->AddRectFilled(ImVec2(min.x + w * 0.3f, max.y - h * 0.42f), ImVec2(max.x - w * 0.3f, max.y - h * 0.36f), fill);
      return true;
    }
    list->AddTriangleFilled(ImVec2(c.x, min.y + h * 0.05f), ImVec2(max.x - w * 0.05f, min.y + h * 0.45f),
                            ImVec2(min.x + w * 0.05f, min.y + h * 0.45f), fill);
    list->AddRectFilled(ImVec2(min.x + w * 0.15f, min.y + h * 0.45f), ImVec2(max.x - w * 0.15f, max.y), fill);
    list->AddRectFilled(ImVec2(c.x - w * 0.1f, max.y - h * 0.3f), ImVec2(c.x + w * 0.1f, max.y), IM_COL32(60, 30, 60, 200));
    return true;
  }
  if (sprite.starts_with("promo_cake")) {
    // A three-tier wedding cake on its plate; the pictures of the promotion differ in their icing.
    const ImU32 icing[] = {IM_COL32(248, 187, 208, 255), IM_COL32(255, 236, 179, 255), IM_COL32(225, 190, 231, 255)};
    const ImU32 tier = icing[static_cast<size_t>(sprite.back() - '0') % 3];
    const ImU32 cream = IM_COL32(255, 248, 240, 255);
    list->AddRectFilled(ImVec2(min.x + w * 0.05f, max.y - h * 0.08f), ImVec2(max.x - w * 0.05f, max.y), IM_COL32(200, 200, 210, 255), h * 0.04f);
    const float tiers[3][2] = {{0.12f, 0.30f}, {0.22f, 0.30f}, {0.32f, 0.24f}};
    float bottom = max.y - h * 0.08f;
    for (const auto& t : tiers) {
      const float top = bottom - h * t[1] * 0.85f;
      list->AddRectFilled(ImVec2(min.x + w * t[0], top), ImVec2(max.x - w * t[0], bottom), tier, h * 0.03f);
      list->AddRectFilled(ImVec2(min.x + w * t[0], top), ImVec2(max.x - w * t[0], top + h * 0.05f), cream, h * 0.03f);
      bottom = top;
    }
    list->AddCircleFilled(ImVec2(c.x, bottom - h * 0.05f), h * 0.05f, IM_COL32(229, 57, 53, 255), 16);
    return true;
  }
  return false;
}

}  // namespace

void ScreenPainter::paintScreens(World& world, int height, Vec2 offset) {
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  for (Graphic* graphic : GraphicsInDrawOrder(world)) {
    ImVec2 min, max;
    if (auto* image = dynamic_cast<Image*>(graphic)) {
      if (image->color.a <= 0.001f) continue;  // a touch area
      const bool isButton = image->GetComponent<Button>() != nullptr;
      const float rounding = isButton ? std::min(18.0f, (image->ScreenRect().height) * 0.3f) : 0.0f;
      if (image->fillMethod == FillMethod::Radial360 && image->fillAmount() < 1.0f) {
        toWindow(image->ScreenRect(), height, offset, min, max);
        ImVec2 c((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
        float radius = std::min(max.x - min.x, max.y - min.y) * 0.5f;
        // Origins 0 bottom, 1 right, 2 top, 3 left, in window angles (y down).
        const float starts[4] = {math::kPi * 0.5f, 0.0f, -math::kPi * 0.5f, math::kPi};
        float start = starts[std::clamp(image->fillOrigin, 0, 3)];
        float sweep = 2.0f * math::kPi * image->fillAmount() * (image->fillClockwise ? -1.0f : 1.0f);
        // Clockwise on the screen is a growing angle with y pointing down.
        sweep = -sweep;
        list->PathLineTo(c);
        list->PathArcTo(c, radius, start, start + sweep, 32);
        list->PathFillConvex(colour(image->color));
        continue;
      }
      toWindow(image->FilledScreenRect(), height, offset, min, max);
      if (max.x - min.x < 0.5f || max.y - min.y < 0.5f) continue;
      if (!image->sprite.empty()) {
        // A shape fills like a picture: drawn whole and cut to the filled part.
        ImVec2 wholeMin, wholeMax;
        toWindow(image->ScreenRect(), height, offset, wholeMin, wholeMax);
        list->PushClipRect(min, max, true);
        const bool drawn = paintShape(list, image->sprite, wholeMin, wholeMax, colour(image->color));
        list->PopClipRect();
        if (drawn) continue;
      }
      list->AddRectFilled(min, max, colour(image->color), rounding);
      if (isButton) {
        float lip = std::min(6.0f, (max.y - min.y) * 0.12f);
        list->AddRectFilled(ImVec2(min.x, max.y - lip), max, IM_COL32(0, 0, 0, 50), rounding,
                            ImDrawFlags_RoundCornersBottom);
      }
    } else if (auto* text = dynamic_cast<Text*>(graphic)) {
      if (text->text.empty() || text->color.a <= 0.001f) continue;
      // A root canvas carries its scale on its transform, so the text's own scale holds every scale above it.
      float scale = std::abs(text->transform()->lossyScale().y);
      float size = std::max(4.0f, static_cast<float>(text->fontSize) * scale);
      toWindow(text->ScreenRect(), height, offset, min, max);
      // Wrap between words only: a single word wider than its box stays whole.
      float wrap = text->text.find(' ') == std::string::npos ? 0.0f : std::max(1.0f, max.x - min.x);
      ImVec2 textSize = font_->CalcTextSizeA(size, FLT_MAX, wrap, text->text.c_str());
      ImVec2 at = anchored(text->alignment, min, max, textSize);
      outlinedText(list, font_, size, at, colour(text->color), IM_COL32(60, 20, 60, static_cast<int>(110 * text->color.a)),
                   text->text, wrap);
    }
  }
  for (const OverlayLabel& label : world.system<OverlaySystem>().labels()) {
    ImVec2 min, max;
    toWindow(label.rect, height, offset, min, max);
    list->AddText(font_, static_cast<float>(label.fontSize), min, colour(label.color), label.text.c_str());
  }
}

WindowRect AdCloseButton(int width, int) {
  const float size = std::max(36.0f, static_cast<float>(width) * 0.1f);
  return {static_cast<float>(width) - size - 12.0f, 12.0f, size, size};
}

void ScreenPainter::PaintAd(const AdOverlay& ad, int width, int height) {
  ImDrawList* list = ImGui::GetForegroundDrawList();
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  list->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(w, h), IM_COL32(60, 30, 90, 255), IM_COL32(60, 30, 90, 255),
                                IM_COL32(200, 80, 140, 255), IM_COL32(200, 80, 140, 255));
  auto centred = [&](const std::string& text, float size, float y, ImU32 fill) {
    ImVec2 textSize = font_->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
    list->AddText(font_, size, ImVec2((w - textSize.x) * 0.5f, y), fill, text.c_str());
  };
  centred("Advertisement", h * 0.05f, h * 0.36f, IM_COL32(255, 255, 255, 255));
  centred(ad.network + " " + ad.format + (ad.placement.empty() ? "" : " - " + ad.placement), h * 0.025f, h * 0.45f,
          IM_COL32(255, 230, 245, 220));
  if (ad.secondsLeft >= 0) {
    centred("closes in " + std::to_string(static_cast<int>(std::ceil(ad.secondsLeft))), h * 0.03f, h * 0.55f,
            IM_COL32(255, 255, 255, 230));
  }
  WindowRect close = AdCloseButton(width, height);
  ImVec2 c(close.x + close.width * 0.5f, close.y + close.height * 0.5f);
  list->AddCircleFilled(c, close.width * 0.5f, IM_COL32(0, 0, 0, 140), 24);
  const float arm = close.width * 0.22f;
  list->AddLine(ImVec2(c.x - arm, c.y - arm), ImVec2(c.x + arm, c.y + arm), IM_COL32(255, 255, 255, 255), 3.0f);
  list->AddLine(ImVec2(c.x - arm, c.y + arm), ImVec2(c.x + arm, c.y - arm), IM_COL32(255, 255, 255, 255), 3.0f);
}

void ScreenPainter::paintToast(const Toast& toast, int width, int height, double now) {
  constexpr double kShown = 2.5, kFade = 0.8;
  if (toast.shownAt < 0 || toast.text.empty()) return;
  double age = now - toast.shownAt;
  if (age < 0 || age > kShown) return;
  float alpha = age > kShown - kFade ? static_cast<float>((kShown - age) / kFade) : 1.0f;
  const float size = std::max(14.0f, static_cast<float>(height) * 0.024f);
  const float wrap = static_cast<float>(width) * 0.8f;
  ImVec2 textSize = font_->CalcTextSizeA(size, FLT_MAX, wrap, toast.text.c_str());
  ImVec2 at((static_cast<float>(width) - textSize.x) * 0.5f, static_cast<float>(height) * 0.82f);
  ImDrawList* list = ImGui::GetForegroundDrawList();
  list->AddRectFilled(ImVec2(at.x - 14, at.y - 8), ImVec2(at.x + textSize.x + 14, at.y + textSize.y + 8),
                      colour(Color(0.1f, 0.1f, 0.12f, 0.85f), alpha), 12.0f);
  list->AddText(font_, size, at, colour(Color::White(), alpha), toast.text.c_str(), nullptr, wrap);
}

}  // namespace app::front_end
