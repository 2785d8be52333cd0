/*
 * Holds the material handling, bounds and field copying that the mesh and sprite renderers share.
 * The first material is the special one: ownsFirst_ records whether this renderer already has its
 * own copy, and material() makes that copy on demand. bounds() builds a world box from the
 * localSize() each kind supplies. The fieldCopy methods hand over the same fields that Reflect
 * lists, so the two must be changed together.
 */
#include "platform/scene/renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace platform {

AISLE_REGISTER_COMPONENT(MeshFilter)
AISLE_REGISTER_COMPONENT(MeshRenderer)
AISLE_REGISTER_COMPONENT(SkinnedMeshRenderer)
AISLE_REGISTER_COMPONENT(SpriteRenderer)

Vec3 PrimitiveSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box: return {1, 1, 1};
    case PrimitiveType::Sphere: return {1, 1, 1};
    case PrimitiveType::Cylinder: return {1, 2, 1};
    case PrimitiveType::Capsule: return {1, 2, 1};
    case PrimitiveType::Quad: return {1, 1, 0};
    case PrimitiveType::Plane: return {10, 0, 10};
    case PrimitiveType::Cone: return {1, 2, 1};
  }
  // Reached by a value outside the enum only; such a shape has no extent.
  return {0, 0, 0};
}

void MeshFilter::Reflect(FieldVisitor& v) {
  v("primitive", primitive);
  v("mesh", mesh);
}

Component::FieldCopy MeshFilter::fieldCopy() const {
  return FieldCopyOfExactly(*this, [](const MeshFilter& from, MeshFilter& to) {
    to.primitive = from.primitive;
    to.mesh = from.mesh;
  });
}

Material* Renderer::sharedMaterial() { return materials.empty() ? nullptr : &materials.front(); }

Material* Renderer::material() {
  if (materials.empty()) return nullptr;
  // The copy is made once. Without the flag each call would clone again, and changes made through
  // an earlier pointer would be lost from the renderer.
  if (!ownsFirst_) {
    materials.front() = materials.front().Clone();
    ownsFirst_ = true;
  }
  return &materials.front();
}

void Renderer::setSharedMaterial(const Material& m) {
  if (materials.empty()) {
    materials.push_back(m);
  } else {
    materials.front() = m;
  }
  // The new handle may be held elsewhere, so the next material() call has to clone it before
  // anyone changes it.
  ownsFirst_ = false;
}

void Renderer::setMaterial(const Material& m) {
  setSharedMaterial(m);
  // Must follow setSharedMaterial, which clears the flag.
  ownsFirst_ = true;
}

RenderBounds Renderer::bounds() const {
  const Mat4 toWorld = transform()->localToWorldMatrix();
  const Vec3 half = localSize() * 0.5f;
  Vec3 lo(math::kInfinity), hi(-math::kInfinity);
  for (int corner = 0; corner < 8; ++corner) {
    // The three low bits of the corner number pick the sign on each axis, so 0 to 7 visit all
    // eight corners. All are needed because rotation can make any of them the outermost: a unit
    // box turned 45 degrees about y becomes about 1.41 wide in x and z.
    Vec3 local((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y, (corner & 4) ? half.z : -half.z);
    Vec3 world = Vec3(toWorld * Vec4(local, 1.0f));
    lo = glm::min(lo, world);
    hi = glm::max(hi, world);
  }
  return RenderBounds{(lo + hi) * 0.5f, hi - lo};
}

void Renderer::Reflect(FieldVisitor& v) { v("materials", materials); }

void Renderer::copyMaterials(const Renderer& original) {
  materials.reserve(original.materials.size());
  // Appends, so the receiving list has to be empty beforehand. ownsFirst_ is left alone and stays
  // false on a new renderer.
  for (const Material& m : original.materials) materials.push_back(m.CopyThroughFields());
}

Component::FieldCopy MeshRenderer::fieldCopy() const {
  return FieldCopyOfExactly(*this, [](const MeshRenderer& from, MeshRenderer& to) {
    to.copyMaterials(from);
  });
}

Vec3 MeshRenderer::localSize() const {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  return filter ? PrimitiveSize(filter->primitive) : Vec3(0, 0, 0);
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= blendShapeCount()) {
    if (!reportedBadIndex_) {
      Log::Error(name() + ": no blend shape " + std::to_string(index) + " (the mesh has " +
                 std::to_string(blendShapeCount()) + ")");
      reportedBadIndex_ = true;
    }
    return;
  }
  blendShapeWeights[static_cast<size_t>(index)] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  if (index < 0 || index >= blendShapeCount()) return 0.0f;
  return blendShapeWeights[static_cast<size_t>(index)];
}

int SkinnedMeshRenderer::GetBlendShapeIndex(std::string_view shapeName) const {
  auto it = std::find(blendShapeNames.begin(), blendShapeNames.end(), shapeName);
  if (it == blendShapeNames.end()) return -1;
  int index = static_cast<int>(it - blendShapeNames.begin());
  // Names and weights are separate lists, so a name beyond the last weight counts as not found;
  // the index returned is thus valid for the weight methods.
  return index < blendShapeCount() ? index : -1;
}

void SkinnedMeshRenderer::Reflect(FieldVisitor& v) {
  Renderer::Reflect(v);
  v("primitive", primitive);
  v("mesh", mesh);
  v("blendShapeWeights", blendShapeWeights);
  v("blendShapeNames", blendShapeNames);
}

Component::FieldCopy SkinnedMeshRenderer::fieldCopy() const {
  return FieldCopyOfExactly(*this, [](const SkinnedMeshRenderer& from, SkinnedMeshRenderer& to) {
    to.copyMaterials(from);
    to.primitive = from.primitive;
    to.mesh = from.mesh;
    to.blendShapeWeights = from.blendShapeWeights;
    to.blendShapeNames = from.blendShapeNames;
  });
}

void SpriteRenderer::Reflect(FieldVisitor& v) {
  Renderer::Reflect(v);
  v("sprite", sprite);
  v("color", color);
  v("size", size);
  v("flipX", flipX);
  v("flipY", flipY);
  v("sortingOrder", sortingOrder);
}

Component::FieldCopy SpriteRenderer::fieldCopy() const {
  return FieldCopyOfExactly(*this, [](const SpriteRenderer& from, SpriteRenderer& to) {
    to.copyMaterials(from);
    to.sprite = from.sprite;
    to.color = from.color;
    to.size = from.size;
    to.flipX = from.flipX;
    to.flipY = from.flipY;
    to.sortingOrder = from.sortingOrder;
  });
}

}  // namespace platform
