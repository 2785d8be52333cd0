#include "app/front_end/play.h"

#include <SDL.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <ostream>

#include "app/bots.h"
#include "app/catalogue.h"
#include "app/run_options.h"
#include "app/front_end/inspector.h"
#include "app/front_end/scene_renderer.h"
#include "app/front_end/screen_painter.h"
#include "app/front_end/sound_output.h"
#include "app/game_session.h"
#include "app/input_script.h"
#include "game_flow/game_data.h"
#include "platform/outside/ad_network_sdk.h"
#include "platform/scene/audio_source.h"
#include "platform/outside/outside_services.h"
#include "platform/content/content.h"
#include "platform/ui/event_system.h"
#include "platform/core/log.h"
#include "platform/content/scene_manager.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"

namespace app {

using namespace platform;

namespace {

bool writePng(const std::string& file, int width, int height) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows run from the bottom up; a PNG's from the top down.
  const int stride = width * 4;
  return stbi_write_png(file.c_str(), width, height, 4, pixels.data() + static_cast<size_t>(height - 1) * stride,
                        -stride) != 0;
}

// The full-screen ad a network shows now, if any.
AdNetworkSdk* showingNetwork() {
  for (AdNetworkSdk* sdk : {&Services::DirectAdNetwork(), &Services::MediationAdNetwork()}) {
    if (sdk->Showing()) return sdk;
  }
  return nullptr;
}

front_end::AdOverlay adOverlay(AdNetworkSdk& sdk, const char* network) {
  front_end::AdOverlay ad;
  std::optional<AdShowing> showing = sdk.Showing();
  if (!showing) return ad;
  static const char* const kFormats[] = {"banner", "rectangle", "interstitial", "rewarded video", "app-open ad"};
  ad.network = network;
  ad.format = kFormats[static_cast<int>(showing->format)];
  ad.placement = showing->placement;
  double showFor = sdk.Conditions().showSeconds;
  if (showFor > 0) ad.secondsLeft = std::max(0.0, showFor - (Services::Scheduler().Now() - showing->since));
  return ad;
}

Vec2 toScreen(int x, int y, int height) { return Vec2(static_cast<float>(x), static_cast<float>(height - y)); }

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

int playInWindow(const PlayOptions& options, Window& window, std::ostream& errors) {
  std::vector<InputEvent> input;
  if (options.inputFile) {
    std::ifstream in(*options.inputFile);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto parsed = in ? ParseInputScript(text.str(), error) : std::nullopt;
    if (!parsed) {
      errors << "aisle play: " << *options.inputFile << ": " << (in ? error : "cannot be read") << "\n";
      return 1;
    }
    input = std::move(*parsed);
  }
  size_t nextInput = 0;
  std::string catalogueError;
  const std::vector<CatalogueEntry> catalogue = options.level ? ReadCatalogue(catalogueError) : std::vector<CatalogueEntry>{};
  GameSession session(PlaySessionOptions(options));
  if (!SelectPlayLevel(options, catalogue, errors)) return 1;
  int width = options.width, height = options.height;
  SDL_GL_GetDrawableSize(window.get(), &width, &height);
  Screen::setSize(width, height);
  const std::string scene = FirstPlayScene(options);
  if (!session.Start(scene)) {
    errors << "aisle play: the scene '" << scene << "' could not be started\n";
    return 1;
  }
  std::string botError;
  std::unique_ptr<Bot> bot = options.bot.empty() ? nullptr : MakeBot(options.bot, botError);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  ImFont* font = nullptr;
  for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
    if (std::filesystem::exists(path)) {
      font = io.Fonts->AddFontFromFileTTF(path, 40.0f);
      break;
    }
  }
  ImFont* small = io.Fonts->AddFontDefault();
  io.FontDefault = small;
  if (!font) font = small;
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window.get(), window.context());
  ImGui_ImplOpenGL3_Init("#version 330 core");

  {
    front_end::SceneRenderer renderer;
    front_end::ScreenPainter painter(font);
    front_end::SoundOutput sound;
    front_end::Toast toast;
    World& world = session.world();
    EventSystem& events = world.system<EventSystem>();
    bool inspector = options.inspector;
    bool quit = false;
    bool mouseDown = false;
    size_t vibrationsSeen = 0, toastsSeen = 0;
    double shakeUntil = -1, shakeLength = 0;
    constexpr double kFrame = 1.0 / 60.0;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 previous = SDL_GetPerformanceCounter();
    double realTime = 0, owed = 0;
    SDL_GL_SetSwapInterval(options.screenshot ? 0 : 1);

    while (!quit) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        const bool toInspector = inspector && io.WantCaptureMouse;
        switch (event.type) {
          case SDL_QUIT: quit = true; break;
          case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F1) inspector = !inspector;
            if (event.key.keysym.sym == SDLK_ESCAPE) quit = true;
            break;
          case SDL_MOUSEBUTTONDOWN:
            if (AdNetworkSdk* ad = showingNetwork()) {
              // A full-screen ad takes every press; only its close button does anything.
              if (front_end::AdCloseButton(width, height)
                      .Contains(static_cast<float>(event.button.x), static_cast<float>(event.button.y))) {
                ad->Close();
              }
              break;
            }
            if (event.button.button == SDL_BUTTON_LEFT && !toInspector && !options.screenshot) {
              events.PointerDown(toScreen(event.button.x, event.button.y, height));
              mouseDown = true;
            }
            break;
          case SDL_MOUSEMOTION:
            if (mouseDown) events.PointerMove(toScreen(event.motion.x, event.motion.y, height));
            break;
          case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && mouseDown) {
              events.PointerUp(toScreen(event.button.x, event.button.y, height));
              mouseDown = false;
            }
            break;
          case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
              SDL_GL_GetDrawableSize(window.get(), &width, &height);
              Screen::setSize(width, height);
            }
            break;
          default: break;
        }
      }

      // Game time moves in whole frames: with a screenshot to take, one frame per pass; otherwise as
      // many as the real time since the last pass asks (at most a few, after a stall).
      int steps = 1;
      const Uint64 nowCounter = SDL_GetPerformanceCounter();
      const double elapsed = static_cast<double>(nowCounter - previous) / static_cast<double>(frequency);
      previous = nowCounter;
      realTime += elapsed;
      if (!options.screenshot) {
        owed = std::min(owed + elapsed, 5 * kFrame);
        steps = static_cast<int>(owed / kFrame);
        owed -= steps * kFrame;
      }
      for (int i = 0; i < steps; ++i) {
        for (; nextInput < input.size() && input[nextInput].time <= world.clock().time + kFrame / 2; ++nextInput) {
          const InputEvent& e = input[nextInput];
          switch (e.kind) {
            case InputEvent::Kind::Down: events.PointerDown(e.position); break;
            case InputEvent::Kind::Move: events.PointerMove(e.position); break;
            case InputEvent::Kind::Up: events.PointerUp(e.position); break;
            case InputEvent::Kind::Press: events.PressButton(e.button); break;
          }
        }
        if (bot) bot->BeforeFrame(world);
        session.Step(kFrame);
      }
      if (session.device().QuitRequested()) quit = true;

      sound.SetMasterVolume(game::GameData::SoundVolume() > 0 ? 1.0f : 0.0f);
      sound.PlayNewSounds();
      const auto vibrations = session.device().Vibrations();
      for (; vibrationsSeen < vibrations.size(); ++vibrationsSeen) {
        shakeLength = std::clamp(vibrations[vibrationsSeen].value / 1000.0, 0.15, 0.5);
        shakeUntil = realTime + shakeLength;
      }
      const auto toasts = session.device().Toasts();
      for (; toastsSeen < toasts.size(); ++toastsSeen) toast = {toasts[toastsSeen].text, realTime};

      Vec2 shake(0, 0);
      if (realTime < shakeUntil) {
        const float strength = static_cast<float>((shakeUntil - realTime) / shakeLength) * 7.0f;
        shake = Vec2(std::sin(static_cast<float>(realTime) * 90.0f), std::cos(static_cast<float>(realTime) * 70.0f)) *
                strength;
      }
      renderer.Draw(world, width, height, Vec2(2.0f * shake.x / width, -2.0f * shake.y / height));
      ImGui_ImplOpenGL3_NewFrame();
      ImGui_ImplSDL2_NewFrame();
      ImGui::NewFrame();
      painter.Paint(world, width, height, shake, toast, realTime);
      if (AdNetworkSdk* ad = showingNetwork()) {
        const char* name = ad == &Services::DirectAdNetwork() ? Services::kDirectNetworkName
                                                               : Services::kMediationNetworkName;
        painter.PaintAd(adOverlay(*ad, name), width, height);
      }
      if (inspector) front_end::DrawInspector(world, &inspector);
      ImGui::Render();
      ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

      if (options.screenshot && world.clock().time + kFrame / 2 >= options.at) {
        if (!writePng(*options.screenshot, width, height)) {
          errors << "aisle play: cannot write " << *options.screenshot << "\n";
          quit = true;
          break;
        }
        break;
      }
      SDL_GL_SwapWindow(window.get());
    }
  }
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  session.store().Flush();
  return 0;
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
