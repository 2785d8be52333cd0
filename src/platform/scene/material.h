#pragma once
// Materials: the look of a renderer. A Material is a handle to shared material data, as engines
// hand materials around by reference: copying a Material gives a second handle to the same
// material, and a change through either shows on every renderer that holds it. Clone makes an own
// copy (what a renderer's material() does on first use).
//
// Properties: the main colour ("_Color", also `color`), the main texture by name ("_MainTex",
// also `mainTexture`), and named colour, float and texture properties ("_ReflectColor",
// "_RampTex"). A texture property holds a texture name and, when one was made at run time, its
// picture.
//
// In content a material is a record of these fields:
//   {"name": "Gem", "shader": "Standard", "color": [1, 0, 0], "mainTexture": "gem_albedo",
//    "colors": [{"name": "_ReflectColor", "value": [1, 1, 1]}],
//    "floats": [{"name": "_Glossiness", "value": 0.8}],
//    "textures": [{"name": "_RampTex", "texture": "sky_ramp"}]}
// A record with "asset": "Ramp" binds to the program-wide material of that name (created on first
// mention) instead of making a new one, so that a scene field and the track's renderers can hold
// the same material. Its other fields, when given, are written into the shared material; set them
// in one place.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/maths/color.h"

namespace platform {

class FieldVisitor;
class Texture2D;

struct MaterialColor {
  std::string name;
  Color value = Color::White();
  void Reflect(FieldVisitor& v);
};

struct MaterialFloat {
  std::string name;
  float value = 0.0f;
  void Reflect(FieldVisitor& v);
};

struct MaterialTexture {
  std::string name;
  std::string texture;                  // the texture's name
  std::shared_ptr<Texture2D> picture;   // set at run time only; not written to content
  void Reflect(FieldVisitor& v);
};

class Material {
 public:
  static constexpr std::string_view kColor = "_Color";
  static constexpr std::string_view kMainTexture = "_MainTex";

  // A new material of its own: white, no texture, the "Standard" shader.
  Material();
  explicit Material(std::string name);

  // The program-wide material of that asset name, created (white, named after the asset) on
  // first use. ClearShared forgets them all (tests).
  static Material Shared(const std::string& asset);
  static void ClearShared();

  // A new material with the same properties, named "<name> (Instance)", not shared.
  Material Clone() const;

  const std::string& name() const;
  void setName(std::string name);
  const std::string& shader() const;
  void setShader(std::string shader);
  // The shared asset this material is, or empty.
  const std::string& asset() const;

  Color color() const;
  void setColor(Color color);
  const std::string& mainTexture() const;
  void setMainTexture(std::string textureName);
  void setMainTexture(std::shared_ptr<Texture2D> picture);  // named after the picture

  // Named properties. GetColor of a property the material lacks gives clear black, GetFloat 0,
  // GetTexture null; HasProperty tells them apart. "_Color" and "_MainTex" always exist.
  void SetColor(std::string_view property, Color value);
  Color GetColor(std::string_view property) const;
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;
  void SetTexture(std::string_view property, std::string textureName);
  void SetTexture(std::string_view property, std::shared_ptr<Texture2D> picture);
  std::shared_ptr<Texture2D> GetTexture(std::string_view property) const;
  std::string GetTextureName(std::string_view property) const;
  bool HasProperty(std::string_view property) const;

  // Every property, for the front end.
  const std::vector<MaterialColor>& colors() const;
  const std::vector<MaterialFloat>& floats() const;
  const std::vector<MaterialTexture>& textures() const;

  // What a copy of a renderer holding this material holds in its place, as handing the material
  // over through its fields gives: for a material bound to an asset, that asset's shared material
  // with this one's fields written into it (nothing changes when it is this one); for any other, a
  // new material of its own with the same properties and texture names, without their pictures.
  Material CopyThroughFields() const;

  // The same material (not merely equal properties).
  friend bool operator==(const Material& a, const Material& b) { return a.data_ == b.data_; }

  void Reflect(FieldVisitor& v);

 private:
  struct Data;
  explicit Material(std::shared_ptr<Data> data) : data_(std::move(data)) {}
  std::shared_ptr<Data> data_;
};

}  // namespace platform
