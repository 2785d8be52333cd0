#pragma once
// The OpenGL the renderers draw with: OpenGL 3.3 core on the desktop, OpenGL ES 3.0 (WebGL2) in
// the browser. The shader bodies keep to what both take; each starts with this version line.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

#include <string>

#include "platform/core/log.h"

namespace app::front_end {

#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderVersion = "#version 300 es\n";
#else
inline constexpr const char* kShaderVersion = "#version 330 core\n";
#endif

// Compiles one shader; a failure is logged with the compiler's words after `what`.
inline unsigned CompileShader(GLenum kind, const std::string& source, const char* what) {
  unsigned shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  int ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    platform::Log::Error(std::string(what) + ": " + log);
  }
  return shader;
}

// A program of a vertex and a fragment shader given by their bodies: each gets the version line,
// the fragment shader the default precision too. A failure is logged after `what`.
inline unsigned LinkProgram(const char* vertexBody, const char* fragmentBody, const char* what) {
  unsigned program = glCreateProgram();
  unsigned vs = CompileShader(GL_VERTEX_SHADER, std::string(kShaderVersion) + vertexBody, what);
  unsigned fs = CompileShader(GL_FRAGMENT_SHADER, std::string(kShaderVersion) + "precision mediump float;\n" + fragmentBody,
                              what);
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  int ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    platform::Log::Error(std::string(what) + ": " + log);
  }
  return program;
}

}  // namespace app::front_end
