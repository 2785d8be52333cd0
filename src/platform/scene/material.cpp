/*
 * A material is a handle to a Data block holding its shader, colours, numbers and textures.
 * Handles from Shared for one asset point to the same block, so a change through one shows in the
 * others, while Clone gives a block of its own. The main colour and main texture have fields of
 * their own, and the property methods route their names there; other properties live in lists
 * searched by name. Reflect and CopyThroughFields carry texture names but not pictures, and both
 * bind a material that names an asset to that asset's shared block.
 */
#include "platform/scene/material.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/core/fields.h"
#include "platform/scene/texture.h"

namespace platform {

void MaterialColor::Reflect(FieldVisitor& v) {
  v("name", name);
  v("value", value);
}

void MaterialFloat::Reflect(FieldVisitor& v) {
  v("name", name);
  v("value", value);
}

// The picture is not visited, so only the texture's name passes through the fields.
void MaterialTexture::Reflect(FieldVisitor& v) {
  v("name", name);
  v("texture", texture);
}

// Textures are held as a name and an optional picture. Setting by name drops the picture, and
// setting a picture takes over its name, so the two do not drift apart.
struct Material::Data {
  std::string name;
  std::string asset;
  std::string shader = "Standard";
  Color color = Color::White();
  std::string mainTexture;
  std::shared_ptr<Texture2D> mainPicture;
  std::vector<MaterialColor> colors;
  std::vector<MaterialFloat> floats;
  std::vector<MaterialTexture> textures;
  // For the shared material of an asset, the number of the table it was made in (see below): it
  // is the asset's shared material while the table stands. 0 for any other.
  uint64_t sharedIn = 0;
};

namespace {

// The values are type-erased and cast back to Data in Shared; shared_ptr<void> still destroys them
// as the type they were made with. The map is built on first use.
std::map<std::string, std::shared_ptr<void>, std::less<>>& sharedMaterials() {
  static std::map<std::string, std::shared_ptr<void>, std::less<>> materials;
  return materials;
}

// The table of shared materials is numbered from 1, and numbered anew each time it is cleared.
uint64_t sharedTable = 1;

// Returns the first match or null. The pointer is good only until the vector grows.
template <class Entry>
Entry* findEntry(std::vector<Entry>& entries, std::string_view name) {
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
  return it == entries.end() ? nullptr : &*it;
}

template <class Entry>
const Entry* findEntry(const std::vector<Entry>& entries, std::string_view name) {
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
  return it == entries.end() ? nullptr : &*it;
}

// Finds the entry or appends a default one with that name, so setters cannot create duplicates.
// The reference must be used before another entry is added.
template <class Entry>
Entry& entryFor(std::vector<Entry>& entries, std::string_view name) {
  if (Entry* found = findEntry(entries, name)) return *found;
  entries.push_back(Entry{});
  entries.back().name = std::string(name);
  return entries.back();
}

}  // namespace

Material::Material() : data_(std::make_shared<Data>()) {}

Material::Material(std::string name) : Material() { data_->name = std::move(name); }

// The first call for an asset makes a block with default values, named after the asset; later
// calls return the same block until ClearShared.
Material Material::Shared(const std::string& asset) {
  auto& table = sharedMaterials();
  if (auto it = table.find(asset); it != table.end()) return Material(std::static_pointer_cast<Data>(it->second));
  auto data = std::make_shared<Data>();
  data->name = asset;
  data->asset = asset;
  data->sharedIn = sharedTable;
  table.emplace(asset, data);
  return Material(std::move(data));
}

void Material::ClearShared() {
  sharedMaterials().clear();
  // Handles still held keep their blocks alive, but a block stamped 1 no longer matches table 2,
  // so CopyThroughFields stops treating it as the asset's shared material.
  ++sharedTable;
}

// Copies the whole block and cuts its tie to the asset, so "Wood" becomes "Wood (Instance)" and
// can change without touching the shared one. Pictures are held by pointer, so both materials
// still use the same Texture2D objects.
Material Material::Clone() const {
  auto copy = std::make_shared<Data>(*data_);
  copy->asset.clear();
  copy->sharedIn = 0;
  copy->name = data_->name + " (Instance)";
  return Material(std::move(copy));
}

const std::string& Material::name() const { return data_->name; }
void Material::setName(std::string name) { data_->name = std::move(name); }
const std::string& Material::shader() const { return data_->shader; }
void Material::setShader(std::string shader) { data_->shader = std::move(shader); }
const std::string& Material::asset() const { return data_->asset; }

Color Material::color() const { return data_->color; }
void Material::setColor(Color color) { data_->color = color; }
const std::string& Material::mainTexture() const { return data_->mainTexture; }

void Material::setMainTexture(std::string textureName) {
  data_->mainTexture = std::move(textureName);
  // A picture kept here would belong to the previous texture.
  data_->mainPicture.reset();
}

void Material::setMainTexture(std::shared_ptr<Texture2D> picture) {
  // The name must be read before the pointer is moved away below. A null picture clears both name
  // and picture.
  data_->mainTexture = picture ? picture->name() : std::string();
  data_->mainPicture = std::move(picture);
}

void Material::SetColor(std::string_view property, Color value) {
  // Sending this name to the main field keeps GetColor and color() in agreement; a list entry
  // would be a second, separate value.
  if (property == kColor) {
    data_->color = value;
  } else {
    entryFor(data_->colors, property).value = value;
  }
}

Color Material::GetColor(std::string_view property) const {
  if (property == kColor) return data_->color;
  const MaterialColor* found = findEntry(data_->colors, property);
  // A property that was not set reads as the clear colour, so HasProperty is needed to tell it
  // from one set to clear.
  return found ? found->value : Color::Clear();
}

void Material::SetFloat(std::string_view property, float value) { entryFor(data_->floats, property).value = value; }

float Material::GetFloat(std::string_view property) const {
  const MaterialFloat* found = findEntry(data_->floats, property);
  return found ? found->value : 0.0f;
}

void Material::SetTexture(std::string_view property, std::string textureName) {
  if (property == kMainTexture) {
    setMainTexture(std::move(textureName));
    return;
  }
  MaterialTexture& entry = entryFor(data_->textures, property);
  entry.texture = std::move(textureName);
  entry.picture.reset();
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture2D> picture) {
  if (property == kMainTexture) {
    setMainTexture(std::move(picture));
    return;
  }
  MaterialTexture& entry = entryFor(data_->textures, property);
  entry.texture = picture ? picture->name() : std::string();
  entry.picture = std::move(picture);
}

// Null also when the texture was set by name alone; GetTextureName still gives the name then.
std::shared_ptr<Texture2D> Material::GetTexture(std::string_view property) const {
  if (property == kMainTexture) return data_->mainPicture;
  const MaterialTexture* found = findEntry(data_->textures, property);
  return found ? found->picture : nullptr;
}

std::string Material::GetTextureName(std::string_view property) const {
  if (property == kMainTexture) return data_->mainTexture;
  const MaterialTexture* found = findEntry(data_->textures, property);
  return found ? found->texture : std::string();
}

// The main colour and main texture count as present even if they were not set; other names must be
// in one of the three lists.
bool Material::HasProperty(std::string_view property) const {
  return property == kColor || property == kMainTexture || findEntry(data_->colors, property) ||
         findEntry(data_->floats, property) || findEntry(data_->textures, property);
}

const std::vector<MaterialColor>& Material::colors() const { return data_->colors; }
const std::vector<MaterialFloat>& Material::floats() const { return data_->floats; }
const std::vector<MaterialTexture>& Material::textures() const { return data_->textures; }

// Gives what writing this material to its fields and reading them back would give. A current
// shared material returns itself, one that names an asset but is not current is written into the
// asset's present shared block, and one without an asset gets a new block.
Material Material::CopyThroughFields() const {
  // Everything of a material but its asset, its texture properties and whether it is shared.
  auto copyPlainProperties = [](const Data& from, Data& to) {
    // mainPicture is left out too: a new block starts without one, and a shared block keeps the
    // one it has.
    to.name = from.name;
    to.shader = from.shader;
    to.color = from.color;
    to.mainTexture = from.mainTexture;
    to.colors = from.colors;
    to.floats = from.floats;
  };
  const Data& from = *data_;
  // Tables are numbered from 1, so the 0 of an unshared block cannot match.
  if (from.sharedIn == sharedTable) return *this;  // the asset's shared material, as binding to it gives
  if (!from.asset.empty()) {
    Material shared = Shared(from.asset);
    // Both handles may already point to one block, and then there is nothing to copy.
    if (shared.data_ != data_) {
      Data& to = *shared.data_;
      copyPlainProperties(from, to);
      // A texture property the shared material already had keeps its picture.
      to.textures.resize(from.textures.size());
      // Entries are matched by position, not name. Going from two entries to three, the first two
      // keep their pictures and the third has none.
      for (size_t i = 0; i < from.textures.size(); ++i) {
        to.textures[i].name = from.textures[i].name;
        to.textures[i].texture = from.textures[i].texture;
      }
    }
    return shared;
  }
  auto copy = std::make_shared<Data>();
  copyPlainProperties(from, *copy);
  copy->textures.reserve(from.textures.size());
  for (const MaterialTexture& texture : from.textures) {
    // The picture is left null because only the name passes through fields.
    copy->textures.push_back(MaterialTexture{texture.name, texture.texture, nullptr});
  }
  return Material(std::move(copy));
}

void Material::Reflect(FieldVisitor& v) {
  // The asset name comes first: a record naming a shared material binds to it before its other
  // fields are read into it.
  std::string asset = data_->asset;
  // The visitor gets a local copy because it may change the value; writing straight into data_
  // would alter the asset name of a block that other handles share.
  v("asset", asset);
  if (asset != data_->asset) {
    if (asset.empty()) {
      // The asset name was emptied, so the material moves to a private copy first; otherwise the
      // fields below would be read into the shared block and change its other users.
      auto detached = std::make_shared<Data>(*data_);
      detached->asset.clear();
      detached->sharedIn = 0;
      data_ = std::move(detached);
    } else {
      *this = Shared(asset);
    }
  }
  // From here data_ is the block chosen above. For a shared asset, values read in reach each
  // handle to it.
  v("name", data_->name);
  v("shader", data_->shader);
  v("color", data_->color);
  v("mainTexture", data_->mainTexture);
  v("colors", data_->colors);
  v("floats", data_->floats);
  v("textures", data_->textures);
}

}  // namespace platform
