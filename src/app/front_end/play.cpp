#include "app/front_end/play.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <vector>

#include "app/catalogue.h"
#include "app/front_end/font_atlas.h"
#include "app/front_end/gl_api.h"
#include "app/front_end/inspector.h"
#include "app/front_end/quad_batch.h"
#include "app/front_end/quad_renderer.h"
#include "app/front_end/scene_renderer.h"
#include "app/front_end/screen_painter.h"
#include "app/front_end/sound_output.h"
#include "app/game_session.h"
#include "app/input_script.h"
#include "app/run_options.h"
#include "app/session_loop.h"
#include "game_flow/game_data.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/outside/ad_network_sdk.h"
#include "platform/outside/device.h"
#include "platform/outside/outside_services.h"

namespace app {

using namespace platform;

namespace {

class Window {
 public:
  ~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
  }
  // False with the reason when there is no window to be had.
  bool Open(int width, int height, std::string& why) {
    window_ = SDL_CreateWindow("aisle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!window_) {
      why = SDL_GetError();
      return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      why = SDL_GetError();
      return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    return true;
  }
  SDL_Window* get() const { return window_; }
  SDL_GLContext context() const { return context_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

// ImGui on the window, for the inspector; shut down with it.
class Gui {
 public:
  explicit Gui(Window& window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.Fonts->AddFontDefault();
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window.get(), window.context());
    ImGui_ImplOpenGL3_Init("#version 330 core");
  }
  ~Gui() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  Gui(const Gui&) = delete;
  Gui& operator=(const Gui&) = delete;
};

front_end::FontAtlas screenFont() {
  front_end::FontAtlas font;
  if (!front_end::LoadScreenFont(font)) Log::Error("no font for the screens' texts (" + front_end::ScreenFontPath() + ")");
  return font;
}

// The game's screens: their font (baked before the renderer takes it as a texture), the frame's
// batch of quads and what draws it.
struct Screens {
  front_end::FontAtlas font = screenFont();
  front_end::QuadBatch batch{font};
  front_end::QuadRenderer renderer{font};
  front_end::ScreenPainter painter;
};

// What the window's passes share: its drawable size, whether the inspector is open, whether to quit.
struct WindowState {
  int width = 0;
  int height = 0;
  bool inspector = false;
  bool animatorStates = false;
  bool quit = false;
  bool followsFocus = true;  // losing the window's focus pauses the game (not while taking a screenshot)
};

Vec2 toScreen(int x, int y, int height) { return Vec2(static_cast<float>(x), static_cast<float>(height - y)); }

// The mouse as the finger: a left press on the game (not on the open inspector) puts it down,
// moving drags it, the release lifts it. While a full-screen ad is up, a press reaches only the
// ad's close button. A screenshot run takes no presses. Everything goes through the session loop,
// which records it.
class MouseFinger {
 public:
  explicit MouseFinger(bool takesPresses) : takesPresses_(takesPresses) {}

  void Handle(const SDL_Event& event, const WindowState& state, bool onInspector, SessionLoop& loop) {
    const double now = loop.world().clock().time;
    auto input = [&](InputEvent::Kind kind, int x, int y) {
      loop.Input(InputEvent{now, kind, toScreen(x, y, state.height), {}});
    };
    switch (event.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (front_end::ShownFullScreenAd()) {
          if (front_end::AdCloseButton(state.width, state.height)
                  .Contains(static_cast<float>(event.button.x), static_cast<float>(event.button.y))) {
            loop.Input(InputEvent{now, InputEvent::Kind::CloseAd, {0, 0}, {}, loop.AdShownFor()});
          }
          break;
        }
        if (event.button.button == SDL_BUTTON_LEFT && !onInspector && takesPresses_) {
          input(InputEvent::Kind::Down, event.button.x, event.button.y);
          down_ = true;
        }
        break;
      case SDL_MOUSEMOTION:
        if (down_) input(InputEvent::Kind::Move, event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && down_) {
          input(InputEvent::Kind::Up, event.button.x, event.button.y);
          down_ = false;
        }
        break;
      default: break;
    }
  }

 private:
  bool takesPresses_;
  bool down_ = false;
};

// Every waiting window event: closing and Esc quit, F1 opens or closes the inspector, F2 shows or
// hides the animator state over each character, a resize gives the game the new screen size, the
// window's focus lost and regained pause and resume the game, the mouse goes to the finger (unless
// the inspector takes it).
void handleEvents(Window& window, WindowState& state, MouseFinger& finger, SessionLoop& loop) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    const bool onInspector = state.inspector && ImGui::GetIO().WantCaptureMouse;
    switch (event.type) {
      case SDL_QUIT: state.quit = true; break;
      case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_F1) state.inspector = !state.inspector;
        if (event.key.keysym.sym == SDLK_F2) state.animatorStates = !state.animatorStates;
        if (event.key.keysym.sym == SDLK_ESCAPE) state.quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          SDL_GL_GetDrawableSize(window.get(), &state.width, &state.height);
          Screen::setSize(state.width, state.height);
        }
        // Leaving the window is leaving the app, as on a phone: the game pauses until it is back.
        if (state.followsFocus && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) loop.session().SetInBackground(true);
        if (state.followsFocus && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) loop.session().SetInBackground(false);
        break;
      default: finger.Handle(event, state, onInspector, loop); break;
    }
  }
}

// Game time moves in whole frames: with a screenshot to take, one frame per pass; otherwise as many
// as the real time since the last pass asks (at most a few, after a stall).
class FramePacer {
 public:
  FramePacer(double frame, bool framePerPass)
      : frame_(frame), framePerPass_(framePerPass), frequency_(SDL_GetPerformanceFrequency()),
        previous_(SDL_GetPerformanceCounter()) {}

  // The frames to play in this pass.
  int Steps() {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double elapsed = static_cast<double>(now - previous_) / static_cast<double>(frequency_);
    previous_ = now;
    realTime_ += elapsed;
    if (framePerPass_) return 1;
    owed_ = std::min(owed_ + elapsed, 5 * frame_);
    const int steps = static_cast<int>(owed_ / frame_);
    owed_ -= steps * frame_;
    return steps;
  }
  // Real seconds since the window started playing, as of the last pass.
  double realTime() const { return realTime_; }

 private:
  double frame_;
  bool framePerPass_;
  Uint64 frequency_;
  Uint64 previous_;
  double realTime_ = 0;
  double owed_ = 0;
};

// What the player gets besides the picture: the game's sounds (muted by the sound setting), a short
// shake of the picture for each vibration, and the last toast.
class Feedback {
 public:
  void Update(TestDevice& device, double realTime) {
    sound_.SetMasterVolume(game::GameData::SoundVolume() > 0 ? 1.0f : 0.0f);
    sound_.PlayNewSounds();
    const auto vibrations = device.Vibrations();
    for (; vibrationsSeen_ < vibrations.size(); ++vibrationsSeen_) {
      shakeLength_ = std::clamp(vibrations[vibrationsSeen_].value / 1000.0, 0.15, 0.5);
      shakeUntil_ = realTime + shakeLength_;
    }
    const auto toasts = device.Toasts();
    for (; toastsSeen_ < toasts.size(); ++toastsSeen_) toast_ = {toasts[toastsSeen_].text, realTime};
  }
  // The picture's offset in pixels now, fading out over the vibration's length.
  Vec2 Shake(double realTime) const {
    if (realTime >= shakeUntil_) return Vec2(0, 0);
    const float strength = static_cast<float>((shakeUntil_ - realTime) / shakeLength_) * 7.0f;
    return Vec2(std::sin(static_cast<float>(realTime) * 90.0f), std::cos(static_cast<float>(realTime) * 70.0f)) *
           strength;
  }
  const front_end::Toast& toast() const { return toast_; }

 private:
  front_end::SoundOutput sound_;
  front_end::Toast toast_;
  size_t vibrationsSeen_ = 0, toastsSeen_ = 0;
  double shakeUntil_ = -1, shakeLength_ = 0;
};

// One picture: the world (shaken), the game's screens over it, a full-screen ad over them, and
// the inspector when it is open.
void draw(front_end::SceneRenderer& renderer, Screens& screens, World& world, WindowState& state,
          const Feedback& feedback, double realTime) {
  const int width = state.width, height = state.height;
  const Vec2 shake = feedback.Shake(realTime);
  renderer.Draw(world, width, height, Vec2(2.0f * shake.x / width, -2.0f * shake.y / height));
  screens.batch.Clear();
  screens.painter.ShowAnimatorStates(state.animatorStates);
  screens.painter.Paint(screens.batch, world, width, height, shake, feedback.toast(), realTime);
  if (std::optional<front_end::ShownAd> shown = front_end::ShownFullScreenAd()) {
    screens.painter.PaintAd(screens.batch, shown->overlay, width, height);
  }
  screens.renderer.Draw(screens.batch, width, height);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  if (state.inspector) front_end::DrawInspector(world, &state.inspector);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Writes the picture drawn last to `file` as a PNG; false when the file cannot be written.
bool writePng(const std::string& file, int width, int height) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows run from the bottom up; a PNG's from the top down.
  const int stride = width * 4;
  return stbi_write_png(file.c_str(), width, height, 4, pixels.data() + static_cast<size_t>(height - 1) * stride,
                        -stride) != 0;
}

// Writes `text` to `file`; false when the file cannot be written.
bool writeText(const std::string& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text << "\n";
  out.close();
  return !out.fail();
}

// The window: the session loop's frames as real time asks for them, with the mouse, the picture
// and the feedback around them. 1 when the run could not start or the screenshot not be written.
int playInWindow(const PlayOptions& options, Window& window, std::ostream& errors) {
  SessionLoop loop(options, PlaySessionOptions(options), PlayRules());
  if (!loop.Open(errors)) return 1;
  WindowState state{options.width, options.height, options.inspector, false, false, !options.screenshot};
  SDL_GL_GetDrawableSize(window.get(), &state.width, &state.height);
  Screen::setSize(state.width, state.height);
  if (!loop.Start(errors)) return 1;

  Gui gui(window);
  front_end::SceneRenderer renderer;
  Screens screens;
  Feedback feedback;
  MouseFinger finger(!options.screenshot);
  World& world = loop.world();
  FramePacer pacer(loop.frameSeconds(), options.screenshot.has_value());
  SDL_GL_SetSwapInterval(options.screenshot ? 0 : 1);
  int result = 0;
  while (!state.quit) {
    handleEvents(window, state, finger, loop);
    for (int steps = pacer.Steps(); steps > 0; --steps) loop.Frame();
    if (loop.Done()) state.quit = true;
    feedback.Update(loop.session().device(), pacer.realTime());
    draw(renderer, screens, world, state, feedback, pacer.realTime());
    if (options.screenshot && world.clock().time + loop.frameSeconds() / 2 >= options.at) {
      if (!writePng(*options.screenshot, state.width, state.height)) {
        errors << "aisle play: cannot write " << *options.screenshot << "\n";
        result = 1;
      }
      break;
    }
    SDL_GL_SwapWindow(window.get());
  }
  if (options.record && !writeText(*options.record, InputScriptText(loop.Recording()))) {
    errors << "aisle play: cannot write " << *options.record << "\n";
    result = 1;
  }
  if (loop.Finish(errors) == kExitNotSaved) result = kExitNotSaved;
  return result;
}

}  // namespace

int PlayInWindow(const PlayOptions& options, std::ostream& errors, std::string& why) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) why = std::string("no display (") + SDL_GetError() + ")";
  auto window = std::make_unique<Window>();
  if (why.empty()) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    std::string windowError;
    if (!window->Open(options.width, options.height, windowError)) why = "no window (" + windowError + ")";
  }
  const int result = why.empty() ? playInWindow(options, *window, errors) : 0;
  window.reset();
  if (SDL_WasInit(0) != 0) SDL_Quit();
  return result;
}

}  // namespace app
