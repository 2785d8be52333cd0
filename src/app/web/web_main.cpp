// The game in a phone's browser: the session loop of `aisle play` driven from the page's animation
// frames, drawn on a WebGL2 canvas by the desktop's renderers, heard through Web Audio, the finger
// from the page's touch and mouse events, progress kept in the browser's IndexedDB.
//
// The page (shell.html) mounts the save folder on IndexedDB, reads it back, and then calls
// aisle_web_start. Options come from the page's address as for `aisle play`: `?level=5.1&bot=smart`
// plays as `aisle play --level 5.1 --bot smart`. With `screenshot` (any value) and `at=S` the game
// plays one frame per animation frame and holds the picture of game time S, for the page to be
// photographed (aisle_web_held tells when). With `bench=N` the page first measures the frame cost:
// N frames of the game played at once, then pictures of where they end, printed to the console.
// With `world-clock=ADDRESS` the world clock is asked through the browser (see PageWorldClock)
// instead of the session's local stand-in.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/front_end/font_atlas.h"
#include "app/front_end/gl_api.h"
#include "app/front_end/quad_batch.h"
#include "app/front_end/quad_renderer.h"
#include "app/front_end/scene_renderer.h"
#include "app/front_end/screen_painter.h"
#include "app/play.h"
#include "app/session_loop.h"
#include "app/web/web_sound.h"
#include "game_flow/game_data.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/outside/ad_network_sdk.h"
#include "platform/outside/device.h"
#include "platform/outside/outside_services.h"
#include "platform/outside/web_request.h"
#include "platform/ui/event_system.h"

namespace app::web {

using namespace platform;

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kSaveDir = "/save";

// The page's address options as `aisle play` arguments: "?level=5.1&bot" gives --level 5.1 --bot.
std::vector<std::string> argumentsFromPage() {
  const int length = EM_ASM_INT({ return lengthBytesUTF8(location.search) + 1; });
  std::vector<char> query(static_cast<size_t>(length));
  EM_ASM({ stringToUTF8(location.search, $0, $1); }, query.data(), length);
  std::string text(query.data());
  if (!text.empty() && text[0] == '?') text.erase(0, 1);
  std::vector<std::string> args;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(start, end - start);
    const size_t equals = pair.find('=');
    if (!pair.empty()) args.push_back("--" + pair.substr(0, equals));
    if (equals != std::string::npos) args.push_back(pair.substr(equals + 1));
    start = end + 1;
  }
  return args;
}

front_end::FontAtlas screenFont() {
  front_end::FontAtlas font;
  if (!front_end::LoadScreenFont(font)) Log::Error("no font for the screens' texts (" + front_end::ScreenFontPath() + ")");
  return font;
}

// A signature of the save folder's files (names, sizes, modification times): when it changes, the
// store has written and the folder goes to IndexedDB.
std::string saveSignature() {
  std::string signature;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(kSaveDir, ec)) {
    struct stat s {};
    if (::stat(entry.path().c_str(), &s) != 0) continue;
    signature += entry.path().filename().string() + ":" + std::to_string(s.st_size) + ":" +
                 std::to_string(s.st_mtim.tv_sec) + "." + std::to_string(s.st_mtim.tv_nsec) + ";";
  }
  return signature;
}

// An address of the page's own site (relative ones are read from the page's address) as a whole one.
std::string pageAddress(const std::string& address) {
  const int length = EM_ASM_INT({ return lengthBytesUTF8(new URL(UTF8ToString($0), location.href).href) + 1; },
                                address.c_str());
  std::vector<char> whole(static_cast<size_t>(length));
  EM_ASM({ stringToUTF8(new URL(UTF8ToString($0), location.href).href, $1, $2); }, address.c_str(), whole.data(), length);
  return whole.data();
}

// The world clock through the browser. A page may read the answers of its own site and of servers
// that allow other sites to; the world clock's public service allows neither, so the page asks an
// address that answers as it does (one of its own site's, or of a server that allows other sites).
// The world clock is the game's one request.
class PageWorldClock final : public WebClient {
 public:
  explicit PageWorldClock(std::string address) : address_(pageAddress(address)) {}

  std::shared_ptr<WebRequest> Get(std::string, double timeoutSeconds) override {
    return browser_.Get(address_, timeoutSeconds);
  }

 private:
  std::string address_;
  FetchWebClient browser_;
};

class WebPlayer {
 public:
  WebPlayer(const PlayOptions& options, std::optional<std::string> worldClock)
      : options_(options), loop_(options, PlaySessionOptions(options), PlayRules()) {
    if (worldClock) worldClock_ = std::make_unique<PageWorldClock>(*worldClock);
  }

  bool Start() {
    if (!loop_.Open(std::cerr)) return false;
    if (worldClock_) WebClients::Use(worldClock_.get());  // in place of the session's stand-in
    fitCanvas();
    sound_ = std::make_unique<SoundOutput>();  // before the first scene, which may start its music
    if (!loop_.Start(std::cerr)) return false;
    scene_ = std::make_unique<front_end::SceneRenderer>();
    quads_ = std::make_unique<front_end::QuadRenderer>(font_);
    listen();
    saved_ = saveSignature();
    previous_ = emscripten_get_now() / 1000.0;
    return true;
  }

  // One animation frame: the frames of the game real time asks for (at most a few after a stall),
  // the picture, and the save folder to IndexedDB when the store wrote.
  void AnimationFrame() {
    fitCanvas();
    const double now = emscripten_get_now() / 1000.0;
    if (options_.screenshot) {
      if (!held()) loop_.Frame();
    } else {
      owed_ = std::min(owed_ + (now - previous_), 5 * loop_.frameSeconds());
      for (; owed_ >= loop_.frameSeconds(); owed_ -= loop_.frameSeconds()) loop_.Frame();
    }
    previous_ = now;
    feedback(now);
    draw(now);
    ++drawn_;
    if (loop_.Done()) {
      // The game asked to quit: its progress is written, kept, and the page stops playing.
      loop_.Finish(std::cerr);
      emscripten_cancel_main_loop();
    }
    flushSave();
  }

  // N frames of the game as fast as they go, then a few pictures of where they end; the mean cost
  // of each, on the console.
  void Bench(int frames) {
    const double start = emscripten_get_now();
    for (int i = 0; i < frames; ++i) loop_.Frame();
    const double played = emscripten_get_now();
    constexpr int kPictures = 30;
    for (int i = 0; i < kPictures; ++i) draw(played / 1000.0);
    glFinish();
    const double drawn = emscripten_get_now();
    std::cout << "aisle bench: " << frames << " frames of the game, " << (played - start) / frames
              << " ms a frame; a picture " << (drawn - played) / kPictures << " ms" << std::endl;
  }

  // The save folder has gone to IndexedDB.
  void Synced() { syncing_ = false; }

  int drawn() const { return drawn_; }
  // Whether the picture of the game time asked for is drawn and held.
  bool held() {
    return options_.screenshot && loop_.world().clock().time + loop_.frameSeconds() / 2 >= options_.at;
  }

 private:
  // The drawing buffer at the canvas's size on the page in device pixels (portrait: the page's
  // style keeps the canvas no wider than 9:16 of its height).
  void fitCanvas() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    ratio_ = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio_)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio_)));
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    emscripten_set_canvas_element_size(kCanvas, width_, height_);
    Screen::setSize(width_, height_);
  }

  // Besides the picture: the game's sounds (muted by the sound setting), each vibration the game
  // asks for shakes the phone (where the browser can), and the latest toast shows as on the desktop.
  void feedback(double now) {
    sound_->SetMasterVolume(game::GameData::SoundVolume() > 0 ? 1.0f : 0.0f);
    sound_->PlayNewSounds();
    TestDevice& device = loop_.session().device();
    const auto vibrations = device.Vibrations();
    for (; vibrationsSeen_ < vibrations.size(); ++vibrationsSeen_) {
      emscripten_vibrate(std::clamp(static_cast<int>(vibrations[vibrationsSeen_].value), 15, 500));
    }
    const auto toasts = device.Toasts();
    for (; toastsSeen_ < toasts.size(); ++toastsSeen_) toast_ = {toasts[toastsSeen_].text, now};
  }

  void draw(double now) {
    scene_->Draw(loop_.world(), width_, height_, Vec2(0, 0));
    batch_.Clear();
    painter_.Paint(batch_, loop_.world(), width_, height_, Vec2(0, 0), toast_, now);
    if (std::optional<front_end::ShownAd> shown = front_end::ShownFullScreenAd()) {
      painter_.PaintAd(batch_, shown->overlay, width_, height_);
    }
    quads_->Draw(batch_, width_, height_);
  }

  void flushSave() {
    if (syncing_) return;
    const std::string signature = saveSignature();
    if (signature == saved_) return;
    saved_ = signature;
    syncing_ = true;
    EM_ASM({ FS.syncfs(false, function(error) {
               if (error) console.error('the progress could not be kept: ' + error);
               Module.ccall('aisle_web_synced', null, [], []);
             }); });
  }

  // A point of the canvas in CSS pixels (origin top-left) as a screen point of the game (device
  // pixels, origin bottom-left).
  Vec2 toScreen(double x, double y) const {
    return Vec2(static_cast<float>(x * ratio_), static_cast<float>(height_ - y * ratio_));
  }

  // A press: on the close button while a full-screen ad is up (nothing else is reached then),
  // else the finger goes down.
  void press(double x, double y) {
    if (std::optional<front_end::ShownAd> shown = front_end::ShownFullScreenAd()) {
      if (front_end::AdCloseButton(width_, height_)
              .Contains(static_cast<float>(x * ratio_), static_cast<float>(y * ratio_))) {
        shown->network->Close();
      }
      return;
    }
    loop_.world().system<EventSystem>().PointerDown(toScreen(x, y));
    down_ = true;
  }
  void drag(double x, double y) {
    if (down_) loop_.world().system<EventSystem>().PointerMove(toScreen(x, y));
  }
  void release(double x, double y) {
    if (!down_) return;
    loop_.world().system<EventSystem>().PointerUp(toScreen(x, y));
    down_ = false;
  }

  // The first touch that lands while no finger is down is the finger until it lifts; other
  // touches meanwhile are not the game's. The mouse is the finger on a desktop browser.
  void listen() {
    emscripten_set_touchstart_callback(kCanvas, this, true, &WebPlayer::onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, true, &WebPlayer::onTouch);
    emscripten_set_touchend_callback(kCanvas, this, true, &WebPlayer::onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, true, &WebPlayer::onTouch);
    emscripten_set_mousedown_callback(kCanvas, this, true, &WebPlayer::onMouse);
    emscripten_set_mousemove_callback(kCanvas, this, true, &WebPlayer::onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, &WebPlayer::onMouse);
  }

  static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* data) {
    auto* self = static_cast<WebPlayer*>(data);
    for (int i = 0; i < event->numTouches; ++i) {
      const EmscriptenTouchPoint& t = event->touches[i];
      if (!t.isChanged) continue;
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART && !self->touch_) {
        self->touch_ = t.identifier;
        self->press(t.targetX, t.targetY);
      } else if (self->touch_ && *self->touch_ == t.identifier) {
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
          self->drag(t.targetX, t.targetY);
        } else if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
          self->release(t.targetX, t.targetY);
          self->touch_.reset();
        }
      }
    }
    return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
  }

  static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* data) {
    auto* self = static_cast<WebPlayer*>(data);
    if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) self->press(event->targetX, event->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) self->drag(event->targetX, event->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) self->release(event->targetX, event->targetY);
    return EM_TRUE;
  }

  PlayOptions options_;
  std::unique_ptr<PageWorldClock> worldClock_;
  SessionLoop loop_;
  front_end::FontAtlas font_ = screenFont();
  front_end::QuadBatch batch_{font_};
  front_end::ScreenPainter painter_;
  std::unique_ptr<front_end::SceneRenderer> scene_;
  std::unique_ptr<front_end::QuadRenderer> quads_;
  std::unique_ptr<SoundOutput> sound_;
  int width_ = 0, height_ = 0;
  double ratio_ = 1;
  double previous_ = 0, owed_ = 0;
  int drawn_ = 0;
  size_t vibrationsSeen_ = 0, toastsSeen_ = 0;
  front_end::Toast toast_;
  bool down_ = false;
  std::optional<long> touch_;
  std::string saved_;
  bool syncing_ = false;
};

WebPlayer* player = nullptr;

void animationFrame() { player->AnimationFrame(); }

// A WebGL2 context on the canvas, made current; false when the browser gives none.
bool openContext() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.depth = EM_TRUE;
  attributes.antialias = EM_TRUE;
  attributes.preserveDrawingBuffer = EM_TRUE;  // the page can be screenshot between frames
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) return false;
  return emscripten_webgl_make_context_current(context) == EMSCRIPTEN_RESULT_SUCCESS;
}

}  // namespace

}  // namespace app::web

extern "C" {

// The save folder is read back from IndexedDB: the game starts.
EMSCRIPTEN_KEEPALIVE void aisle_web_start() {
  using namespace app;
  std::vector<std::string> args = web::argumentsFromPage();
  int benchFrames = 0;
  if (auto bench = std::find(args.begin(), args.end(), "--bench"); bench != args.end() && bench + 1 != args.end()) {
    if (!ParseNumber(*(bench + 1), benchFrames) || benchFrames < 1) {
      std::cerr << "aisle: bench takes a number of frames, 1 or more\n";
      return;
    }
    args.erase(bench, bench + 2);
  }
  std::optional<std::string> worldClock;
  if (auto clock = std::find(args.begin(), args.end(), "--world-clock"); clock != args.end()) {
    if (clock + 1 == args.end()) {
      std::cerr << "aisle: world-clock takes the address to ask\n";
      return;
    }
    worldClock = *(clock + 1);
    args.erase(clock, clock + 2);
  }
  std::string error;
  std::optional<PlayOptions> options = ParsePlayOptions(args, error);
  if (!options) {
    std::cerr << "aisle: " << error << "\n";
    return;
  }
  options->saveDir = web::kSaveDir;
  if (!web::openContext()) {
    std::cerr << "aisle: this browser gives no WebGL2\n";
    return;
  }
  web::player = new web::WebPlayer(*options, worldClock);
  if (!web::player->Start()) return;
  if (benchFrames > 0) web::player->Bench(benchFrames);
  emscripten_set_main_loop(web::animationFrame, 0, 0);
}

EMSCRIPTEN_KEEPALIVE void aisle_web_synced() { app::web::player->Synced(); }

// How many pictures have been drawn, and whether the one asked for is held (for the page's checks).
EMSCRIPTEN_KEEPALIVE int aisle_web_frames_drawn() { return app::web::player ? app::web::player->drawn() : 0; }
EMSCRIPTEN_KEEPALIVE int aisle_web_held() { return app::web::player && app::web::player->held() ? 1 : 0; }

}  // extern "C"

int main() {
  EM_ASM({
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    FS.syncfs(true, function(error) {
      if (error) console.error('the saved progress could not be read: ' + error);
      Module.ccall('aisle_web_start', null, [], []);
    });
  });
  return 0;
}
