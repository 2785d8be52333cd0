/*
 * Adds the 2D layer of a frame to a quad batch: particles, labels in the world, animator state
 * names, the UI screens and a toast, with a separate full-screen picture for ads. World positions
 * are projected through the main camera and flipped from its bottom-left origin to the window's
 * top-left one. Nothing is drawn here directly; the order in which shapes enter the batch decides
 * what covers what. Between frames the particle code keeps just the play count and start time of
 * each system's burst, and works out every particle's position from its age.
 */
#include "app/front_end/screen_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/front_end/quad_batch.h"
#include "platform/scene/animator.h"
#include "platform/ui/button.h"
#include "platform/scene/camera.h"
#include "platform/core/game_object.h"
#include "platform/outside/ad_network_sdk.h"
#include "platform/outside/outside_services.h"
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

Color colour(Color c, float alphaScale = 1.0f) { return Color(c.r, c.g, c.b, c.a * alphaScale); }

// Channels are given as 0..255 and stored as 0..1.
Color rgba(int r, int g, int b, int a) {
  return Color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
               static_cast<float>(a) / 255.0f);
}

// A rectangle of the game's screen (origin bottom-left) in window pixels (origin top-left).
void toWindow(const Rect2D& r, int height, Vec2 offset, Vec2& min, Vec2& max) {
  // The rectangle's top edge becomes the smaller y: with a height of 1000, y = 100 and a rectangle
  // 50 high give 850 to 900. The offset is added after the flip, so a positive y moves things
  // down.
  min = Vec2(r.x + offset.x, static_cast<float>(height) - (r.y + r.height) + offset.y);
  max = Vec2(r.x + r.width + offset.x, static_cast<float>(height) - r.y + offset.y);
}

// Where a text of this size starts inside a rectangle for an anchor.
Vec2 anchored(TextAnchor anchor, Vec2 min, Vec2 max, Vec2 size) {
  // Relies on the anchors being numbered row by row from 0: 5 gives column 2 and row 1, so right
  // and middle. When min equals max, the text is placed around that single point instead of in a
  // box.
  int a = static_cast<int>(anchor);
  int column = a % 3, row = a / 3;  // column: left, centre, right; row: upper, middle, lower
  float x = column == 0 ? min.x : column == 1 ? (min.x + max.x - size.x) * 0.5f : max.x - size.x;
  float y = row == 0 ? min.y : row == 1 ? (min.y + max.y - size.y) * 0.5f : max.y - size.y;
  return Vec2(x, y);
}

// Draws the text four times in the outline colour, shifted by `o` pixels each way, and then once
// on top in the fill colour. The shift is a sixteenth of the size but at least a pixel: 2 for size
// 32, 1 for size 8.
void outlinedText(QuadBatch& out, float size, Vec2 at, Color fill, Color outline, const std::string& text,
                  float wrap = 0.0f) {
  const float o = std::max(1.0f, size / 16.0f);
  for (Vec2 d : {Vec2(-o, 0), Vec2(o, 0), Vec2(0, -o), Vec2(0, o)}) out.Text(at + d, size, outline, text, wrap);
  out.Text(at, size, fill, text, wrap);
}

// A steady pseudo-random number in 0..1 for a particle.
float hash01(unsigned seed) {
  // Shifts and multiplications spread the seed's bits, so neighbouring seeds give unrelated
  // values; unsigned overflow wraps by definition.
  seed ^= seed >> 16;
  seed *= 0x7feb352dU;
  seed ^= seed >> 15;
  seed *= 0x846ca68bU;
  seed ^= seed >> 16;
  // 24 bits are as many as a float holds exactly; both 0 and 1 can come out.
  return static_cast<float>(seed & 0xffffff) / static_cast<float>(0xffffff);
}

// Divides the window's height by the visible height in world units at that depth. An orthographic
// size of 5 in 1000 pixels gives 100; a 90 degree view at depth 10 gives 1000 / 20 = 50. The depth
// must be above zero in perspective, so callers first drop points at or before the near plane.
float pixelsPerUnit(const Camera& camera, float depth, int height) {
  if (camera.orthographic) return static_cast<float>(height) / (2.0f * camera.orthographicSize);
  return static_cast<float>(height) / (2.0f * depth * std::tan(camera.fieldOfView * 0.5f * math::kDeg2Rad));
}

}  // namespace

// The order of the calls is the layering, from the particles at the bottom to the toast on top.
// The toast gets no shake, so it stays readable while the rest moves.
void ScreenPainter::Paint(QuadBatch& out, World& world, int width, int height, Vec2 shake, const Toast& toast,
                          double now) {
  paintParticles(out, world, height, shake);
  paintWorldLabels(out, world, height, shake);
  if (animatorStates_) paintAnimatorStates(out, world, height, shake);
  paintScreens(out, world, height, shake);
  paintToast(out, toast, width, height, now);
}

// Projects each label's position, then sizes its text by depth so that it seems to stand in the
// world.
void ScreenPainter::paintWorldLabels(QuadBatch& out, World& world, int height, Vec2 offset) {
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
    // z is the depth ahead of the camera; points behind it would otherwise project to misleading
    // places and sizes.
    if (s.z <= camera->nearClipPlane) continue;
    placed.push_back({label, s});
  }
  // Farthest first, so that nearer labels cover those behind them.
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.screen.z > b.screen.z; });
  for (const Placed& p : placed) {
    float worldHeight = p.label->fontSize * std::abs(p.label->transform()->lossyScale().y);
    // A text 1 unit high at 50 pixels per unit is 50 pixels high. The cap stops a label close to
    // the camera from filling the screen, and sizes under 4 are skipped as too small to read.
    float size = std::min(worldHeight * pixelsPerUnit(*camera, p.screen.z, height), 160.0f);
    if (size < 4.0f) continue;
    Vec2 textSize = out.font().Measure(p.label->text, size);
    Vec2 centre(p.screen.x + offset.x, static_cast<float>(height) - p.screen.y + offset.y);
    // An empty box at the projected point: the alignment decides on which side of the point the
    // text lies, upper left putting its top-left corner there.
    Vec2 at = anchored(p.label->alignment, centre, centre, textSize);
    outlinedText(out, size, at, colour(p.label->color), rgba(40, 20, 50, 200), p.label->text);
  }
}

// Rebuilds the particles of each system from its settings and the time since its burst began, with
// no state per particle. A particle thus follows the same path however often frames are drawn.
void ScreenPainter::paintParticles(QuadBatch& out, World& world, int height, Vec2 offset) {
  Camera* camera = world.system<CameraSystem>().main();
  if (!camera) return;
  const double time = world.clock().time;
  std::vector<ParticleSystem*> systems = world.FindObjectsOfType<ParticleSystem>();
  // The map is keyed by pointer, so entries of systems that no longer exist are dropped before
  // their keys could be taken for live ones.
  std::erase_if(bursts_, [&](const auto& entry) {
    return std::find(systems.begin(), systems.end(), entry.first) == systems.end();
  });
  for (ParticleSystem* system : systems) {
    Burst& burst = bursts_[system];
    // A changed play count means the system was played again, which restarts its age.
    if (burst.playCount != system->playCount()) {
      burst.playCount = system->playCount();
      burst.startedAt = time;
    }
    if (!system->IsAlive()) continue;
    // Negative until the start delay has passed. The simulation speed scales the elapsed time, not
    // the delay.
    const float age = static_cast<float>(time - burst.startedAt) * system->simulationSpeed - system->startDelay;
    if (age < 0) continue;
    // Bursts read best short: the particles fly for at most a second and a half on screen.
    const float lifetime = std::clamp(system->startLifetime, 0.2f, 1.5f);
    // A rate of 20 over 5 seconds counts as 20 * 2 = 40 particles; a rate of 3 over 1 second is
    // raised to 10.
    const int count = std::clamp(static_cast<int>(system->rateOverTime * std::min(system->duration, 2.0f)), 10, 40);
    const Vec3 origin = system->transform()->position();
    for (int i = 0; i < count; ++i) {
      // Fixed for a particle during one burst, different in the next. Particles are 7919 apart, so
      // the seed + 1 and seed + 2 used below do not collide with a neighbour's.
      const unsigned seed = static_cast<unsigned>(i * 7919 + burst.playCount * 104729);
      float particleAge;
      if (system->loop) {
        // Particles are spread evenly over the lifetime and start again when it ends: with
        // lifetime 1, particle 5 of 10 at age 0.7 is at fmod(1.2, 1) = 0.2.
        particleAge = std::fmod(age + lifetime * static_cast<float>(i) / static_cast<float>(count), lifetime);
      } else {
        // Births are spread over at most the first 0.3 seconds: particle 5 of 10 is born at 0.15.
        // Before its birth and after its lifetime a particle is skipped.
        float born = std::min(system->duration, 0.3f) * static_cast<float>(i) / static_cast<float>(count);
        particleAge = age - born;
        if (particleAge < 0 || particleAge > lifetime) continue;
      }
      float u = hash01(seed) * 2.0f * math::kPi, v = hash01(seed + 1) * 0.9f + 0.1f;
      // v is the upward part, between 0.1 and 1, so particles start upwards. The square root gives
      // the horizontal part that keeps the direction at unit length.
      Vec3 direction(std::cos(u) * std::sqrt(1 - v * v), v, std::sin(u) * std::sqrt(1 - v * v));
      float speed = std::min(system->startSpeed, 6.0f) * (0.5f + 0.5f * hash01(seed + 2));
      // Straight flight plus a fall of 2.5 * age squared, which is a downward acceleration of 5
      // units per second squared.
      Vec3 at = origin + direction * speed * particleAge + Vec3(0, -2.5f * particleAge * particleAge, 0);
      Vec3 s = camera->WorldToScreenPoint(at);
      if (s.z <= camera->nearClipPlane) continue;
      // The limits keep distant particles visible and near ones from covering the picture.
      float radius = std::clamp(0.25f * system->startSize * pixelsPerUnit(*camera, s.z, height), 1.5f, 24.0f);
      float fade = 1.0f - particleAge / lifetime;
      Color c = system->startColor;
      out.FillCircle(Vec2(s.x + offset.x, static_cast<float>(height) - s.y + offset.y), radius, colour(c, fade), 8);
    }
  }
}

// Writes each animator's current state above its body, using the bounds of the enabled renderers
// at and below its object.
void ScreenPainter::paintAnimatorStates(QuadBatch& out, World& world, int height, Vec2 offset) {
  Camera* camera = world.system<CameraSystem>().main();
  if (!camera) return;
  for (Animator* animator : world.FindObjectsOfType<Animator>()) {
    if (!animator->isActiveAndEnabled() || animator->CurrentStateName().empty()) continue;
    float top = -1e9f;
    Vec3 centre(0);
    int found = 0;
    for (Renderer* r : animator->gameObject()->GetComponentsInChildren<Renderer>()) {
      if (!r->isActiveAndEnabled()) continue;
      RenderBounds b = r->bounds();
      // The label's height comes from the highest bound, while its sideways position comes from
      // the average of the centres.
      top = std::max(top, b.max().y);
      centre += b.center;
      ++found;
    }
    if (found == 0) continue;  // a prop without a body shows nothing
    centre /= static_cast<float>(found);
    Vec3 s = camera->WorldToScreenPoint(Vec3(centre.x, top + 0.3f, centre.z));
    // Labels deeper than 60 units are left out, because their text keeps a size of 13 pixels and
    // would crowd the distance.
    if (s.z <= camera->nearClipPlane || s.z > 60.0f) continue;
    const std::string& state = animator->CurrentStateName();
    const float size = 13.0f;
    Vec2 textSize = out.font().Measure(state, size);
    Vec2 at(s.x + offset.x - textSize.x * 0.5f, static_cast<float>(height) - s.y + offset.y - textSize.y);
    // The backing goes into the batch before the text so that it lies beneath it.
    out.FillRect(Vec2(at.x - 4, at.y - 1), Vec2(at.x + textSize.x + 4, at.y + textSize.y + 1), rgba(30, 20, 40, 150),
                 4.0f);
    out.Text(at, size, rgba(255, 240, 250, 255), state);
  }
}

namespace {

// The pictures the game names that are drawn as shapes in their rectangle: "coin" a disc, "key" a
// key lying on its side, "arrow_up" an arrow, "venue_KIND" a wedding venue, "promo_cake_N" a
// wedding cake. False for any other name, which is drawn as the plain rectangle.
bool paintShape(QuadBatch& out, const std::string& sprite, Vec2 min, Vec2 max, Color fill) {
  // y grows downwards here, so min.y is the top edge. Each branch that draws returns true; false
  // means that nothing was added, which lets paintScreens fall back to a rectangle.
  const float w = max.x - min.x, h = max.y - min.y;
  const Vec2 c((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
  auto triangle = [&](Vec2 a, Vec2 b, Vec2 d, Color colour) { out.FillConvex({a, b, d}, colour); };
  if (sprite == "coin") {
    out.FillCircle(c, std::min(w, h) * 0.5f, fill, 32);
    return true;
  }
  if (sprite == "key") {
    // The ring is a circle of short lines at 0.75 r, each 0.5 r thick, so it covers 0.5 r to r. In
    // a rectangle of 100 by 50, r is 15 and the ring's centre lies 19 from the left.
    const float r = std::min(w, h) * 0.3f;
    const Vec2 ring(min.x + r + w * 0.04f, c.y);
    constexpr int kSegments = 24;
    for (int i = 0; i < kSegments; ++i) {
      const float a0 = 6.2831853f * static_cast<float>(i) / kSegments;
      const float a1 = 6.2831853f * static_cast<float>(i + 1) / kSegments;
      out.Line(Vec2(ring.x + std::cos(a0) * r * 0.75f, ring.y + std::sin(a0) * r * 0.75f),
               Vec2(ring.x + std::cos(a1) * r * 0.75f, ring.y + std::sin(a1) * r * 0.75f), fill, r * 0.5f);
    }
    // The shaft starts at 0.9 r, inside the ring, so no gap shows between them. The two teeth
    // below hang down from its middle line.
    out.FillRect(Vec2(ring.x + r * 0.9f, c.y - h * 0.07f), Vec2(max.x - w * 0.04f, c.y + h * 0.07f), fill);
    for (float at : {0.72f, 0.88f}) {
      const float x = min.x + w * at;
      out.FillRect(Vec2(x, c.y), Vec2(x + w * 0.08f, c.y + h * 0.25f), fill);
    }
    return true;
  }
  if (sprite == "arrow_up") {
    triangle(Vec2(c.x, min.y), Vec2(max.x, min.y + h * 0.5f), Vec2(min.x, min.y + h * 0.5f), fill);
    // Starts a little above the head's lower edge, so the two parts overlap instead of leaving a
    // seam.
    out.FillRect(Vec2(c.x - w * 0.18f, min.y + h * 0.45f), Vec2(c.x + w * 0.18f, max.y), fill);
    return true;
  }
  if (sprite.starts_with("venue_")) {
    // A wedding venue: a chapel with its roof and door, or a tower for the tower venue.
    if (sprite == "venue_eiffel_tower") {
      triangle(Vec2(c.x, min.y), Vec2(max.x - w * 0.1f, max.y), Vec2(min.x + w * 0.1f, max.y), fill);
      out.FillRect(Vec2(min.x + w * 0.3f, max.y - h * 0.42f), Vec2(max.x - w * 0.3f, max.y - h * 0.36f), fill);
      return true;
    }
    // Any venue without a shape of its own gets the chapel: the roof ends at 0.45 of the height,
    // where the walls begin. The door has a fixed colour and ignores `fill`.
    triangle(Vec2(c.x, min.y + h * 0.05f), Vec2(max.x - w * 0.05f, min.y + h * 0.45f),
             Vec2(min.x + w * 0.05f, min.y + h * 0.45f), fill);
    out.FillRect(Vec2(min.x + w * 0.15f, min.y + h * 0.45f), Vec2(max.x - w * 0.15f, max.y), fill);
    out.FillRect(Vec2(c.x - w * 0.1f, max.y - h * 0.3f), Vec2(c.x + w * 0.1f, max.y), rgba(60, 30, 60, 200));
    return true;
  }
  if (sprite.starts_with("promo_cake")) {
    // A three-tier wedding cake on its plate; the pictures of the promotion differ in their icing.
    const Color icing[] = {rgba(248, 187, 208, 255), rgba(255, 236, 179, 255), rgba(225, 190, 231, 255)};
    // The last character picks the icing: "promo_cake_4" gives 4 % 3 = 1, the second one. The
    // remainder stays within the table even when the name does not end in a digit. The cake's
    // colours do not follow `fill`.
    const Color tier = icing[static_cast<size_t>(sprite.back() - '0') % 3];
    const Color cream = rgba(255, 248, 240, 255);
    out.FillRect(Vec2(min.x + w * 0.05f, max.y - h * 0.08f), Vec2(max.x - w * 0.05f, max.y), rgba(200, 200, 210, 255),
                 h * 0.04f);
    // Each row is the inset from either side and a share of the height, from the bottom tier up.
    // With the 0.85 factor the tiers' tops lie at 0.665, 0.41 and 0.206 of the height from the
    // top, and the red circle of radius 0.05 rests on the last one.
    const float tiers[3][2] = {{0.12f, 0.30f}, {0.22f, 0.30f}, {0.32f, 0.24f}};
    float bottom = max.y - h * 0.08f;
    for (const auto& t : tiers) {
      const float top = bottom - h * t[1] * 0.85f;
      out.FillRect(Vec2(min.x + w * t[0], top), Vec2(max.x - w * t[0], bottom), tier, h * 0.03f);
      out.FillRect(Vec2(min.x + w * t[0], top), Vec2(max.x - w * t[0], top + h * 0.05f), cream, h * 0.03f);
      // The next tier stands on this one's top.
      bottom = top;
    }
    out.FillCircle(Vec2(c.x, bottom - h * 0.05f), h * 0.05f, rgba(229, 57, 53, 255), 16);
    return true;
  }
  return false;
}

}  // namespace

// Paints the graphics in draw order, so later ones cover earlier ones, and then the overlay labels
// above them all.
void ScreenPainter::paintScreens(QuadBatch& out, World& world, int height, Vec2 offset) {
  for (Graphic* graphic : GraphicsInDrawOrder(world)) {
    Vec2 min, max;
    if (auto* image = dynamic_cast<Image*>(graphic)) {
      if (image->color.a <= 0.001f) continue;  // a touch area
      const bool isButton = image->GetComponent<Button>() != nullptr;
      // Only buttons have rounded corners: a height of 40 gives 12, and from 60 up the radius
      // stays at 18.
      const float rounding = isButton ? std::min(18.0f, (image->ScreenRect().height) * 0.3f) : 0.0f;
      // A completely filled radial image is not a pie any more and takes the path of the ordinary
      // images below.
      if (image->fillMethod == FillMethod::Radial360 && image->fillAmount() < 1.0f) {
        toWindow(image->ScreenRect(), height, offset, min, max);
        Vec2 c((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
        float radius = std::min(max.x - min.x, max.y - min.y) * 0.5f;
        // Origins 0 bottom, 1 right, 2 top, 3 left, in window angles (y down).
        const float starts[4] = {math::kPi * 0.5f, 0.0f, -math::kPi * 0.5f, math::kPi};
        // The clamp keeps an origin outside 0..3 within the table. Origin 2 filled to a quarter
        // clockwise starts at the top (-pi / 2), sweeps pi / 2 and ends at the right (0).
        float start = starts[std::clamp(image->fillOrigin, 0, 3)];
        // Clockwise on the screen is a growing angle with y pointing down.
        float sweep = 2.0f * math::kPi * image->fillAmount() * (image->fillClockwise ? 1.0f : -1.0f);
        out.FillPie(c, radius, start, sweep, colour(image->color));
        continue;
      }
      toWindow(image->FilledScreenRect(), height, offset, min, max);
      // Slivers under half a pixel are skipped, such as a bar that is almost empty.
      if (max.x - min.x < 0.5f || max.y - min.y < 0.5f) continue;
      if (!image->sprite.empty()) {
        // A shape fills like a picture: drawn whole and cut to the filled part.
        Vec2 wholeMin, wholeMax;
        toWindow(image->ScreenRect(), height, offset, wholeMin, wholeMax);
        // The shape is laid out in the whole rectangle while the clip is the filled one, so a
        // half-filled coin is a cut coin and not a squashed one. The clip must be cleared before
        // either way on, or it would cut the graphics that follow.
        out.SetClip(min, max);
        const bool drawn = paintShape(out, image->sprite, wholeMin, wholeMax, colour(image->color));
        out.ClearClip();
        if (drawn) continue;
      }
      out.FillRect(min, max, colour(image->color), rounding);
      if (isButton) {
        // A darker strip along a button's lower edge: 6 pixels from a height of 50 up, 3.6 at 30.
        float lip = std::min(6.0f, (max.y - min.y) * 0.12f);
        out.FillRect(Vec2(min.x, max.y - lip), max, rgba(0, 0, 0, 50), rounding, Corners::Bottom);
      }
    } else if (auto* text = dynamic_cast<Text*>(graphic)) {
      if (text->text.empty() || text->color.a <= 0.001f) continue;
      // A root canvas carries its scale on its transform, so the text's own scale holds every scale above it.
      float scale = std::abs(text->transform()->lossyScale().y);
      float size = std::max(4.0f, static_cast<float>(text->fontSize) * scale);
      toWindow(text->ScreenRect(), height, offset, min, max);
      // Wrap between words only: a single word wider than its box stays whole.
      float wrap = text->text.find(' ') == std::string::npos ? 0.0f : std::max(1.0f, max.x - min.x);
      // Measured with the same wrap as it is drawn with, or the anchor would place a text of
      // several lines wrongly.
      Vec2 textSize = out.font().Measure(text->text, size, wrap);
      Vec2 at = anchored(text->alignment, min, max, textSize);
      // The outline's alpha follows the text's, 55 at half alpha, so both fade together.
      outlinedText(out, size, at, colour(text->color), rgba(60, 20, 60, static_cast<int>(110 * text->color.a)),
                   text->text, wrap);
    }
  }
  for (const OverlayLabel& label : world.system<OverlaySystem>().labels()) {
    Vec2 min, max;
    toWindow(label.rect, height, offset, min, max);
    out.Text(min, static_cast<float>(label.fontSize), colour(label.color), label.text);
  }
}

// The button's place near the top right corner, from which PaintAd draws it. A width of 1080 gives
// a size of 108 at x = 960; the size does not go below 36, however narrow the window.
WindowRect AdCloseButton(int width, int) {
  const float size = std::max(36.0f, static_cast<float>(width) * 0.1f);
  return {static_cast<float>(width) - size - 12.0f, 12.0f, size, size};
}

// Reports the first network that is showing an ad, asking the direct one before the mediation one,
// or nothing if neither is.
std::optional<ShownAd> ShownFullScreenAd() {
  // Indexed by the ad format's numeric value, so the order must match that enum.
  static const char* const kFormats[] = {"banner", "rectangle", "interstitial", "rewarded video", "app-open ad"};
  const std::pair<AdNetworkSdk*, const char*> networks[] = {
      {&Services::DirectAdNetwork(), Services::kDirectNetworkName},
      {&Services::MediationAdNetwork(), Services::kMediationNetworkName}};
  for (const auto& [sdk, name] : networks) {
    std::optional<AdShowing> showing = sdk->Showing();
    if (!showing) continue;
    ShownAd shown;
    shown.network = sdk;
    shown.overlay.network = name;
    shown.overlay.format = kFormats[static_cast<int>(showing->format)];
    shown.overlay.placement = showing->placement;
    const double showFor = sdk->Conditions().showSeconds;
    // An ad of 5 seconds shown since 10 has 2.5 left at 12.5. The floor of 0 matters, because
    // PaintAd hides the countdown for negative values. Without a show time the field keeps its
    // default.
    if (showFor > 0) shown.overlay.secondsLeft = std::max(0.0, showFor - (Services::Scheduler().Now() - showing->since));
    return shown;
  }
  return std::nullopt;
}

// The opaque gradient covers the whole window, and text sizes and positions are fractions of its
// height.
void ScreenPainter::PaintAd(QuadBatch& out, const AdOverlay& ad, int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  out.FillRectGradient(Vec2(0, 0), Vec2(w, h), rgba(60, 30, 90, 255), rgba(200, 80, 140, 255));
  auto centred = [&](const std::string& text, float size, float y, Color fill) {
    Vec2 textSize = out.font().Measure(text, size);
    out.Text(Vec2((w - textSize.x) * 0.5f, y), size, fill, text);
  };
  centred("Advertisement", h * 0.05f, h * 0.36f, rgba(255, 255, 255, 255));
  centred(ad.network + " " + ad.format + (ad.placement.empty() ? "" : " - " + ad.placement), h * 0.025f, h * 0.45f,
          rgba(255, 230, 245, 220));
  if (ad.secondsLeft >= 0) {
    // Rounded up, so 2.5 seconds left reads 3, and 0 appears only when the time is over.
    centred("closes in " + std::to_string(static_cast<int>(std::ceil(ad.secondsLeft))), h * 0.03f, h * 0.55f,
            rgba(255, 255, 255, 230));
  }
  WindowRect close = AdCloseButton(width, height);
  Vec2 c(close.x + close.width * 0.5f, close.y + close.height * 0.5f);
  out.FillCircle(c, close.width * 0.5f, rgba(0, 0, 0, 140), 24);
  const float arm = close.width * 0.22f;
  out.Line(Vec2(c.x - arm, c.y - arm), Vec2(c.x + arm, c.y + arm), rgba(255, 255, 255, 255), 3.0f);
  out.Line(Vec2(c.x - arm, c.y + arm), Vec2(c.x + arm, c.y - arm), rgba(255, 255, 255, 255), 3.0f);
}

void ScreenPainter::paintToast(QuadBatch& out, const Toast& toast, int width, int height, double now) {
  // Seconds in all, and the part of them at the end spent fading: at age 2.1 the alpha is (2.5 -
  // 2.1) / 0.8 = 0.5.
  constexpr double kShown = 2.5, kFade = 0.8;
  // A negative shownAt stands for no toast.
  if (toast.shownAt < 0 || toast.text.empty()) return;
  double age = now - toast.shownAt;
  if (age < 0 || age > kShown) return;
  float alpha = age > kShown - kFade ? static_cast<float>((kShown - age) / kFade) : 1.0f;
  const float size = std::max(14.0f, static_cast<float>(height) * 0.024f);
  const float wrap = static_cast<float>(width) * 0.8f;
  Vec2 textSize = out.font().Measure(toast.text, size, wrap);
  Vec2 at((static_cast<float>(width) - textSize.x) * 0.5f, static_cast<float>(height) * 0.82f);
  // The box is sized from the measured text plus a margin and fades by the same alpha, so box and
  // text vanish together.
  out.FillRect(Vec2(at.x - 14, at.y - 8), Vec2(at.x + textSize.x + 14, at.y + textSize.y + 8),
               colour(Color(0.1f, 0.1f, 0.12f, 0.85f), alpha), 12.0f);
  out.Text(at, size, colour(Color::White(), alpha), toast.text, wrap);
}

}  // namespace app::front_end
