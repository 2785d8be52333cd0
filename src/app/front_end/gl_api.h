#pragma once
// The OpenGL the renderers draw with: OpenGL 3.3 core on the desktop, OpenGL ES 3.0 (WebGL2) in
// the browser. The shader bodies keep to what both take; each starts with this version line.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

namespace app::front_end {

#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderVersion = "#version 300 es\n";
#else
inline constexpr const char* kShaderVersion = "#version 330 core\n";
#endif

}  // namespace app::front_end
