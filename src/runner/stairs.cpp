/*
 * Builds a row of steps and later folds it down. FillData turns the transforms in all into Data
 * entries, colouring and labelling the objects as it goes; the fold coroutine works from Data
 * alone, so an empty Data folds nothing.
 */
#include "runner/stairs.h"

#include "platform/maths/format.h"
#include "platform/core/game_object.h"
#include "platform/maths/math.h"
#include "platform/scene/renderer.h"
#include "platform/ui/text_label.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace game {

using namespace platform;

void stairsData::Reflect(FieldVisitor& v) {
  v("obj", obj);
  v("_color", _color);
  v("txt", txt);
  v("InitHeight", InitHeight);
}

void Stairs::Reflect(FieldVisitor& v) {
  v("Data", Data);
  v("all", all);
  v("col", col);
}

void Stairs::FillData() {
  Data.clear();
  const size_t n = all.size();
  for (size_t i = 0; i < n; ++i) {
    stairsData step;
    // A null transform still gets an entry, which keeps the indices of Data and all in line.
    if (all[i]) {
      step.obj = all[i]->gameObject();
      step.txt = all[i]->gameObject()->GetComponentInChildren<TextLabel>(true);
    }
    // The gradient is sampled short of its end: with 10 steps the positions run from 0 to 0.9.
    step._color = col.Evaluate(static_cast<float>(i) / static_cast<float>(n));
    if (step.obj) {
      if (auto* renderer = step.obj->GetComponent<MeshRenderer>()) {
        if (Material* material = renderer->material()) material->setColor(step._color);
      }
    }
    if (step.txt) {
      // The first step's label sets the place and scale for the later ones. Data is still empty at
      // the first step, so that label keeps its own.
      if (!Data.empty() && Data.front().txt) {
        step.txt->transform()->setLocalPosition(Data.front().txt->transform()->localPosition());
        step.txt->transform()->setLocalScale(Data.front().txt->transform()->localScale());
      }
      // The step at index 3 gets 1 + 0.3 = 1.3.
      step.txt->text = "X " + Format::Number(1 + 0.1 * static_cast<double>(i));
    }
    Data.push_back(step);
  }
}

void Stairs::Fold(float height) { StartSequence(fold(height)); }

Sequence Stairs::fold(float height) {
  const float h = height - 0.15f;
  // Start heights are saved before anything moves, so the blend below runs from a fixed point
  // instead of compounding each frame.
  for (stairsData& step : Data) {
    if (step.obj) step.InitHeight = step.obj->transform()->position().y;
  }
  float t = 0;
  do {
    t += Time::deltaTime();
    for (size_t i = 0; i < Data.size(); ++i) {
      stairsData& step = Data[i];
      if (!step.obj || step.InitHeight <= h) continue;
      // For height 2, h is 1.85: the last step ends at 2 and the others at 1.85. Steps already at
      // or below h are skipped.
      const float to = (i + 1 == Data.size()) ? h + 0.15f : h;
      Vec3 p = step.obj->transform()->position();
      p.y = math::Lerp(step.InitHeight, to, t);
      step.obj->transform()->setPosition(p);
    }
    co_await NextFrame();
  } while (t < 1);
}

AISLE_REGISTER_COMPONENT(Stairs)

}  // namespace game
