#pragma once
// Draws a frame's quad batch over what is already drawn: the font atlas as a texture of coverage
// (with mipmaps, so that small texts stay smooth), the batch's triangles blended over the picture
// with no depth test. OpenGL 3.3 core or OpenGL ES 3.0, from the same shaders.

namespace app::front_end {

class FontAtlas;
class QuadBatch;

class QuadRenderer {
 public:
  explicit QuadRenderer(const FontAtlas& font);
  ~QuadRenderer();
  QuadRenderer(const QuadRenderer&) = delete;
  QuadRenderer& operator=(const QuadRenderer&) = delete;

  // Draws the batch on a viewport of this many pixels (the batch's coordinates).
  void Draw(const QuadBatch& batch, int width, int height);

 private:
  unsigned program_ = 0;
  unsigned texture_ = 0;
  unsigned vao_ = 0;
  unsigned vbo_ = 0;
  int screen_ = -1;  // uniform locations
  int atlas_ = -1;
};

}  // namespace app::front_end
