#pragma once
// The world-clock web service as the sim and the player meet it: a local stand-in that answers
// every request (the world clock is the game's one web request) the way the real service does,
// {"currentDateTime": "2026-12-24T09:30+01:00"}, with the device clock's time to the minute.
//   ok    answers at once;
//   fail  every request fails, as with no connection;
//   slow  answers after kSlowSeconds.

#include <functional>
#include <memory>
#include <string>

#include "platform/outside/web_request.h"

namespace app {

enum class WorldClockCondition { Ok, Fail, Slow };

class WorldClockService final : public platform::WebClient {
 public:
  static constexpr double kSlowSeconds = 4;

  // `seconds` is the real time that the answers' delays are counted in.
  WorldClockService(WorldClockCondition condition, std::function<double()> seconds);

  std::shared_ptr<platform::WebRequest> Get(std::string url, double timeoutSeconds) override;

  // The device clock's time as the service writes it.
  static std::string Answer();

 private:
  WorldClockCondition condition_;
  platform::TestWebClient answers_;
};

}  // namespace app
