#pragma once
// The device services the game reaches: vibration, system toasts, internet reachability, the echo
// probe, memory, screen sleep, graphics quality, opening links and quitting. `Device` is the
// interface; `DesktopDevice` serves a desktop Linux machine and `TestDevice` is the scripted double
// that tests and the sim use. All calls are made from the main thread.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outside/echo_probe.h"
#include "platform/outside/scripted_delay.h"

namespace platform {

enum class Reachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

const char* ReachabilityName(Reachability reachability);

// A toast or a vibration as the player got it, stamped with the device's clock.
struct TimedText {
  double time;
  std::string text;
};

struct TimedValue {
  double time;
  int value;
};

// The kilobyte values of the system memory report that the device reads; -1 for a field that is
// absent or unreadable.
struct MemInfo {
  long long memTotalKB = -1;
  long long memFreeKB = -1;
  long long memAvailableKB = -1;
  long long cachedKB = -1;
  long long activeKB = -1;
  long long inactiveKB = -1;
  long long swapTotalKB = -1;
  long long swapFreeKB = -1;
  long long swapCachedKB = -1;
};

// True for an address that may be handed to the system browser: http:// or https:// (scheme in
// any case) followed by a host, with no whitespace or control characters anywhere.
bool IsOpenableLink(std::string_view url);

class Device {
 public:
  Device();
  virtual ~Device() = default;

  virtual void Vibrate(int milliseconds) = 0;
  virtual void ShowToast(std::string text) = 0;
  virtual Reachability InternetReachability() = 0;
  virtual std::shared_ptr<EchoProbe> StartEchoProbe(std::string address) = 0;

  // Memory in megabytes (kilobytes of the system report divided by 1024, rounded down); -1 when
  // the device cannot tell.
  virtual int TotalMemoryMB() = 0;
  virtual int AvailableMemoryMB() = 0;
  // The system memory report in kilobytes, each field -1 when the device cannot tell.
  virtual MemInfo MemoryReport() = 0;

  virtual void SetScreenSleep(bool allowed) = 0;
  virtual bool ScreenSleepAllowed() const = 0;

  // Graphics quality: a level indexes QualityNames(); setting one outside the range clamps it.
  virtual int QualityLevel() = 0;
  virtual void SetQualityLevel(int level) = 0;
  virtual std::vector<std::string> QualityNames() = 0;
  virtual void WarmUpShaders() = 0;

  // Opens an http or https address in the system browser; refuses anything else with a warning.
  virtual bool OpenLink(std::string url) = 0;

  // Asks the application to end; the app loop reads QuitRequested().
  virtual void Quit() = 0;
  virtual bool QuitRequested() const = 0;

  // What the player felt and saw, in order, for the front end and the sim report. The clock stamps
  // each record (the app points it at game time); without one every record reads time 0.
  void SetClock(std::function<double()> clock);
  double Now() const;
  std::vector<TimedText> Toasts() const;
  std::vector<TimedValue> Vibrations() const;
  void ClearRecords();

 protected:
  void RecordToast(std::string text);
  void RecordVibration(int milliseconds);
  std::function<double()> Clock() const;

 private:
  mutable std::mutex recordMutex;
  std::function<double()> clock;
  std::vector<TimedText> toasts;
  std::vector<TimedValue> vibrations;
};

// Where a desktop device reads the machine's state; tests point these at fixture files.
struct DesktopDeviceSettings {
  std::string memInfoPath = "/proc/meminfo";
  std::string ipv4RoutesPath = "/proc/net/route";
  std::string ipv6RoutesPath = "/proc/net/ipv6_route";
  std::string netClassPath = "/sys/class/net";  // <interface>/operstate
  double echoTimeoutSeconds = 2.0;
};

class DesktopDevice final : public Device {
 public:
  DesktopDevice();
  explicit DesktopDevice(DesktopDeviceSettings settings);
  ~DesktopDevice() override;

  DesktopDevice(const DesktopDevice&) = delete;
  DesktopDevice& operator=(const DesktopDevice&) = delete;

  // Recorded for the front end, which shows a short screen shake.
  void Vibrate(int milliseconds) override;
  // Recorded for the front end, which shows an overlay; also written to the log as info.
  void ShowToast(std::string text) override;
  // Reachable via the local network when an interface other than loopback, whose link is not
  // down, carries a default route (IPv4 or IPv6); via the carrier network when that interface is a
  // mobile modem (wwan*, ppp*, rmnet*). Says nothing of whether the far side answers.
  Reachability InternetReachability() override;
  std::shared_ptr<EchoProbe> StartEchoProbe(std::string address) override;
  int TotalMemoryMB() override;
  int AvailableMemoryMB() override;
  MemInfo MemoryReport() override;
  void SetScreenSleep(bool allowed) override;
  bool ScreenSleepAllowed() const override;
  int QualityLevel() override;
  void SetQualityLevel(int level) override;
  std::vector<std::string> QualityNames() override;
  // Runs the front end's warm-up when one is set, and counts the calls.
  void WarmUpShaders() override;
  // Starts xdg-open with the address as its only argument (posix_spawnp, no shell). The child is
  // reaped without waiting on later calls and when the device goes.
  bool OpenLink(std::string url) override;
  void Quit() override;
  bool QuitRequested() const override;

  void SetShaderWarmUp(std::function<void()> warmUp);
  int ShaderWarmUps() const;

 private:
  void reapChildren();

  DesktopDeviceSettings settings;
  bool screenSleepAllowed = true;
  int qualityLevel = 1;
  std::function<void()> shaderWarmUp;
  int shaderWarmUps = 0;
  bool quitRequested = false;
  std::vector<int> children;
};

// One call made on a test device, for tests to read back.
struct DeviceCall {
  double time;
  std::string_view name;  // the method, e.g. "Vibrate" (the method's own text, never freed)
  std::string argument;   // its argument as text, empty when it has none
};

// A scripted device: every condition is set by the test or the sim, and every call (but the const
// reads ScreenSleepAllowed and QuitRequested, which the app loop makes each frame) is recorded with
// the clock's time. It starts as a healthy phone on a local network: reachable, 4096 MB of
// memory with 2048 MB available, echo probes answering 40 ms at once, links opening.
class TestDevice final : public Device {
 public:
  TestDevice();

  void Vibrate(int milliseconds) override;
  void ShowToast(std::string text) override;
  Reachability InternetReachability() override;
  std::shared_ptr<EchoProbe> StartEchoProbe(std::string address) override;
  int TotalMemoryMB() override;
  int AvailableMemoryMB() override;
  // Its total and available memory (megabytes times 1024); the rest of the report reads -1.
  MemInfo MemoryReport() override;
  void SetScreenSleep(bool allowed) override;
  bool ScreenSleepAllowed() const override;
  int QualityLevel() override;
  void SetQualityLevel(int level) override;
  std::vector<std::string> QualityNames() override;
  void WarmUpShaders() override;
  // Refuses what IsOpenableLink refuses, like the desktop; otherwise returns the scripted result.
  bool OpenLink(std::string url) override;
  void Quit() override;
  bool QuitRequested() const override;

  void SetReachability(Reachability reachability);
  // The next probes end after the delay with this round trip (-1: the probe fails).
  void SetEchoResult(int timeMs, ScriptedDelay delay = {});
  void SetMemory(int totalMB, int availableMB);
  void SetQualityNames(std::vector<std::string> names);
  void SetOpenLinkResult(bool opens);
  // Counts frames for probe delays given in frames.
  void SetFrameCounter(std::function<long long()> frames);

  std::vector<DeviceCall> Calls() const;
  // The calls of one method, in order.
  std::vector<DeviceCall> Calls(std::string_view name) const;
  std::vector<std::string> OpenedLinks() const;

 private:
  void record(std::string_view name, std::string argument = {});

  Reachability reachability = Reachability::ReachableViaLocalAreaNetwork;
  int echoTimeMs = 40;
  ScriptedDelay echoDelay;
  std::function<long long()> frameCounter;
  int totalMB = 4096;
  int availableMB = 2048;
  bool screenSleepAllowed = true;
  std::vector<std::string> qualityNames;
  int qualityLevel = 1;
  bool openLinkResult = true;
  bool quitRequested = false;
  std::vector<DeviceCall> calls;
  std::vector<std::string> openedLinks;
};

// Parses the text of /proc/meminfo (the fields of MemInfo, from the lines MemTotal, MemFree,
// MemAvailable, Cached, Active, Inactive, SwapTotal, SwapFree and SwapCached): "Name: value kB"
// lines, names compared without regard to case, the first well-formed line of a name wins; a value
// must be a whole number with the unit kB or none. Anything else on a line makes the line count as
// absent.
MemInfo ParseMemInfo(std::string_view text);

// Reachability from the kernel's route tables (the text of /proc/net/route and /proc/net/ipv6_route)
// and a test of whether an interface's link is usable.
Reachability ReachabilityFromRoutes(std::string_view ipv4Routes, std::string_view ipv6Routes,
                                    const std::function<bool(std::string_view)>& linkUsable);

// The program-wide device. Until one is set, an inert TestDevice of its own serves.
namespace Devices {
void Use(Device* device);  // nullptr restores the inert one
Device& Current();
}  // namespace Devices

}  // namespace platform
