/*
 * Gives the game its view of the machine: memory, network, links, toasts, vibrations and quality
 * level. The base Device keeps timed records of toasts and vibrations under one mutex, stamped by
 * a clock that can be replaced. DesktopDevice reads the system's text reports afresh when asked,
 * passes them to parsers that work on plain text, and starts a child process to open a link.
 * TestDevice answers from values set beforehand and notes the calls it gets. The Devices functions
 * at the end pick the device the program uses, with a TestDevice standing in when none was chosen.
 */
#include "platform/outside/device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/core/log.h"
#include "platform/outside/web_request.h"

// POSIX leaves it to the program to declare this variable; it is handed to the child process so
// that it inherits the environment.
extern char** environ;

namespace platform {
namespace {

// `ok` tells whether the file could be opened, which sets a missing file apart from an empty one.
std::string readFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  if (!ok) return {};
  std::ostringstream text;
  // Copies until the end of the stream and needs no size beforehand, as files under /proc report a
  // size of zero.
  text << in.rdbuf();
  return text.str();
}

// For callers to whom a missing file and an empty one are the same: both give text in which the
// parsers find nothing.
std::string readFile(const std::string& path) {
  bool ok = false;
  return readFile(path, ok);
}

// '\n' is left out because lines are already split on it; '\r' is in, so lines ending in "\r\n"
// read the same.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  // The result points into the caller's text and lives only as long as that does.
  return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from `b` as `a` has.
  // The casts are needed since tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Splits a text into lines ('\n'), calling visit for each.
template <typename Visit>
void forEachLine(std::string_view text, Visit visit) {
  // "a\n\nb" visits "a", "" and "b"; a final '\n' adds no empty line, so "a\n" visits only "a".
  // Empty text visits nothing.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    visit(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// Splits a line into its blank-separated fields.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    // Blanks at the end of the line leave `i` equal to `start`, and no empty field is added. The
    // fields are views into `line`.
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// The kilobytes of one "value kB" text, or -1 when it is not exactly that.
long long kilobytes(std::string_view value) {
  // "  16384 kB" and "16384" both give 16384, while "16 MB", "12x kB", "-5 kB" and an empty text
  // give -1.
  const std::vector<std::string_view> parts = fields(value);
  if (parts.empty() || parts.size() > 2) return -1;
  if (parts.size() == 2 && parts[1] != "kB") return -1;
  long long amount = -1;
  const auto [end, error] = std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), amount);
  // `end` must reach the end of the field, or "12x" would pass as 12.
  if (error != std::errc() || end != parts[0].data() + parts[0].size() || amount < 0) return -1;
  return amount;
}

// The whole text must be hexadecimal digits without a prefix: "0003" gives 3, while "" and "0x3"
// fail. `value` may have been changed on failure, so use it only when the result is true.
bool parseHex(std::string_view text, unsigned long long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return error == std::errc() && end == text.data() + text.size();
}

// Tested as bits of a route's flags: 0003 has the first set and the second clear, so the route
// counts; 0201 has both set, so it does not.
constexpr unsigned long long kRouteUp = 0x0001;
constexpr unsigned long long kRouteReject = 0x0200;

// Decides between carrier and local by the name's beginning alone: "wwan0" is carrier, while
// "wlan0", "eth0" and any name not listed count as local.
bool isCarrierInterface(std::string_view name) {
  return name.starts_with("wwan") || name.starts_with("ppp") || name.starts_with("rmnet");
}

// A text fit for the log: control characters escaped, long texts cut.
std::string printable(std::string_view text) {
  constexpr std::size_t kLongest = 200;
  std::string out;
  // The cut is made on the input, before escaping. A control character grows to four characters,
  // so 200 of them give 800 and not 200.
  for (char c : text.substr(0, kLongest)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      // The high half of the byte comes first: a newline, 0x0a, becomes \x0a, which keeps the
      // message on one log line.
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  if (text.size() > kLongest) out += "...";
  return out;
}

// Shared by both devices, so a refused link reads the same in the log of either.
void warnRefusedLink(std::string_view url) {
  Log::Warning("refused to open a link that is not an http or https address: '" + printable(url) + "'");
}

int megabytes(long long kb) {
  // Keeps "unknown" apart from zero: without this line -1 / 1024 would give 0.
  if (kb < 0) return -1;
  // Rounds down, so 2047 kB is 1 MB. The limit is the largest int, applied before the cast narrows
  // the value.
  return static_cast<int>(std::min<long long>(kb / 1024, 0x7fffffff));
}

int clampQuality(int level, std::size_t count) {
  // With no names the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  if (count == 0) return 0;
  // With three names, level 5 becomes 2 and level -1 becomes 0.
  return std::clamp(level, 0, static_cast<int>(count) - 1);
}

// A level is an index into this list, so the order matters: 0 is Low and 2 is High.
std::vector<std::string> defaultQualityNames() { return {"Low", "Medium", "High"}; }

}  // namespace

const char* ReachabilityName(Reachability reachability) {
  switch (reachability) {
    case Reachability::NotReachable: return "NotReachable";
    case Reachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case Reachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  // A value outside the enumerators reads as no connection.
  return "NotReachable";
}

// Both devices' OpenLink ask this before doing anything with a link, so a rule about which links
// may open belongs here.
bool IsOpenableLink(std::string_view url) { return IsWebAddress(url); }

// ---- Device: the records ----

void Device::SetClock(std::function<double()> newClock) {
  std::lock_guard lock(recordMutex);
  clock = std::move(newClock);
}

double Device::Now() const {
  // Works on a copy so that the clock runs with the mutex released, and may be replaced meanwhile.
  // Without a clock the time is 0.
  std::function<double()> current = Clock();
  return current ? current() : 0.0;
}

std::function<double()> Device::Clock() const {
  std::lock_guard lock(recordMutex);
  return clock;
}

// Room for the toasts and vibrations of a whole level from the start, so that a vibration does not
// grow the record (the money slide alone buzzes for every note the bride lands on).
constexpr size_t kRoomForRecords = 1024;

Device::Device() {
  toasts.reserve(kRoomForRecords);
  vibrations.reserve(kRoomForRecords);
}

std::vector<TimedText> Device::Toasts() const {
  std::lock_guard lock(recordMutex);
  // Gives a copy made under the lock, so the caller can read it while new toasts are being added.
  return toasts;
}

std::vector<TimedValue> Device::Vibrations() const {
  std::lock_guard lock(recordMutex);
  return vibrations;
}

void Device::ClearRecords() {
  std::lock_guard lock(recordMutex);
  // Clearing a vector keeps its capacity, so the room reserved at the start is still there.
  toasts.clear();
  vibrations.clear();
}

void Device::RecordToast(std::string text) {
  // Taken before the lock because Now() locks the same mutex; calling it below would lock that
  // twice on one thread.
  const double time = Now();
  std::lock_guard lock(recordMutex);
  toasts.push_back(TimedText{time, std::move(text)});
}

void Device::RecordVibration(int milliseconds) {
  const double time = Now();
  std::lock_guard lock(recordMutex);
  vibrations.push_back(TimedValue{time, milliseconds});
}

// ---- Parsing the machine's reports ----

MemInfo ParseMemInfo(std::string_view text) {
  // For "MemTotal:  16384000 kB" the name is "MemTotal" and kilobytes() gets the rest after the
  // colon, giving 16384000. Lines without a colon and names not in the table are passed over.
  MemInfo info;
  forEachLine(text, [&info](std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view name = trim(line.substr(0, colon));
    // Inside this lambda the table's name hides the function fields(); kilobytes() is defined
    // outside and still uses the function.
    const std::pair<std::string_view, long long*> fields[] = {
        {"MemTotal", &info.memTotalKB}, {"MemFree", &info.memFreeKB},     {"MemAvailable", &info.memAvailableKB},
        {"Cached", &info.cachedKB},     {"Active", &info.activeKB},       {"Inactive", &info.inactiveKB},
        {"SwapTotal", &info.swapTotalKB}, {"SwapFree", &info.swapFreeKB}, {"SwapCached", &info.swapCachedKB}};
    long long* field = nullptr;
    for (const auto& [known, slot] : fields) {
      // The whole name has to match, so "Active(anon)" does not fill Active.
      if (equalsIgnoringCase(name, known)) field = slot;
    }
    // The first good value of a name wins. A malformed line stores -1, which leaves the field open
    // for a later line of the same name.
    if (field == nullptr || *field >= 0) return;
    *field = kilobytes(line.substr(colon + 1));
  });
  return info;
}

Reachability ReachabilityFromRoutes(std::string_view ipv4Routes, std::string_view ipv6Routes,
                                    const std::function<bool(std::string_view)>& linkUsable) {
  // Routes of both IP versions feed the same two flags, so one usable default route in either
  // table is enough.
  bool local = false;
  bool carrier = false;
  auto consider = [&](std::string_view iface, unsigned long long flags) {
    // Loopback never leads to the internet, and a route must be up and not a reject route.
    if (iface == "lo" || (flags & kRouteUp) == 0 || (flags & kRouteReject) != 0) return;
    // Asked last, since the desktop's answer reads a file for the interface.
    if (!linkUsable(iface)) return;
    (isCarrierInterface(iface) ? carrier : local) = true;
  };

  // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line is the header.
  forEachLine(ipv4Routes, [&](std::string_view line) {
    const std::vector<std::string_view> f = fields(line);
    // Mask is the eighth column, so a shorter line cannot be judged.
    if (f.size() < 8) return;
    unsigned long long destination = 0, flags = 0, mask = 0;
    // This also drops the header: "Destination" begins with the hex digits D and e but stops at s,
    // so parseHex fails.
    if (!parseHex(f[1], destination) || !parseHex(f[3], flags) || !parseHex(f[7], mask)) return;
    // Only a default route counts, one with destination and mask both 0. "wlan0 00000000 0102A8C0
    // 0003 0 0 600 00000000" passes with flags 3; a route to the local subnet has a mask that is
    // not 0 and is skipped.
    if (destination == 0 && mask == 0) consider(f[0], flags);
  });

  // Destination PrefixLength Source SourcePrefixLength NextHop Metric RefCnt Use Flags Iface.
  forEachLine(ipv6Routes, [&](std::string_view line) {
    const std::vector<std::string_view> f = fields(line);
    if (f.size() < 10) return;
    unsigned long long prefixLength = 0, flags = 0;
    // An IPv6 destination is 32 hex digits, more than parseHex can hold, so it is compared as
    // text: all zeros, together with prefix length 0, is the default route.
    if (f[0].size() != 32 || f[0].find_first_not_of('0') != std::string_view::npos) return;
    if (!parseHex(f[1], prefixLength) || prefixLength != 0 || !parseHex(f[8], flags)) return;
    consider(f[9], flags);
  });

  // Local goes before carrier: with usable default routes through both wlan0 and wwan0 the answer
  // is the local network.
  if (local) return Reachability::ReachableViaLocalAreaNetwork;
  if (carrier) return Reachability::ReachableViaCarrierDataNetwork;
  return Reachability::NotReachable;
}

// ---- DesktopDevice ----

DesktopDevice::DesktopDevice() : DesktopDevice(DesktopDeviceSettings{}) {}

DesktopDevice::DesktopDevice(DesktopDeviceSettings deviceSettings) : settings(std::move(deviceSettings)) {}

// Collects the children that have ended and does not wait for one still running.
DesktopDevice::~DesktopDevice() { reapChildren(); }

void DesktopDevice::Vibrate(int milliseconds) { RecordVibration(milliseconds); }

void DesktopDevice::ShowToast(std::string text) {
  // Logged first, because the next line moves the text away.
  Log::Info("toast: " + text);
  RecordToast(std::move(text));
}

Reachability DesktopDevice::InternetReachability() {
  const std::string netClass = settings.netClassPath;
  auto linkUsable = [&netClass](std::string_view iface) {
    // Interfaces that do not track their carrier report "unknown"; only a link known to be down
    // rules an interface out.
    bool ok = false;
    // An interface without a readable state file leaves `ok` false and counts as usable, so a
    // missing report does not turn into "no connection".
    const std::string report = readFile(netClass + "/" + std::string(iface) + "/operstate", ok);
    // Takes the first line without its blanks; when there is no newline, find gives npos and the
    // whole report is used.
    const std::string_view state = trim(std::string_view(report).substr(0, report.find('\n')));
    return !ok || (state != "down" && state != "lowerlayerdown" && state != "notpresent");
  };
  return ReachabilityFromRoutes(readFile(settings.ipv4RoutesPath), readFile(settings.ipv6RoutesPath),
                                linkUsable);
}

std::shared_ptr<EchoProbe> DesktopDevice::StartEchoProbe(std::string address) {
  return StartIcmpEchoProbe(std::move(address), settings.echoTimeoutSeconds);
}

int DesktopDevice::TotalMemoryMB() {
  // The file is read on each call, so the figure is current. A missing file or entry comes out as
  // -1, not 0.
  return megabytes(ParseMemInfo(readFile(settings.memInfoPath)).memTotalKB);
}

int DesktopDevice::AvailableMemoryMB() {
  return megabytes(ParseMemInfo(readFile(settings.memInfoPath)).memAvailableKB);
}

MemInfo DesktopDevice::MemoryReport() { return ParseMemInfo(readFile(settings.memInfoPath)); }

// Only remembers the choice, for ScreenSleepAllowed to give back.
void DesktopDevice::SetScreenSleep(bool allowed) { screenSleepAllowed = allowed; }
bool DesktopDevice::ScreenSleepAllowed() const { return screenSleepAllowed; }

int DesktopDevice::QualityLevel() { return qualityLevel; }
// The level is pulled into the range of the names: 7 becomes 2 with the three default ones.
void DesktopDevice::SetQualityLevel(int level) { qualityLevel = clampQuality(level, QualityNames().size()); }
std::vector<std::string> DesktopDevice::QualityNames() { return defaultQualityNames(); }

void DesktopDevice::WarmUpShaders() {
  // Counted even when no warm-up function has been set.
  ++shaderWarmUps;
  if (shaderWarmUp) shaderWarmUp();
}

void DesktopDevice::SetShaderWarmUp(std::function<void()> warmUp) { shaderWarmUp = std::move(warmUp); }
int DesktopDevice::ShaderWarmUps() const { return shaderWarmUps; }

bool DesktopDevice::OpenLink(std::string url) {
  // Done on each call, so ended children from earlier links do not pile up while the game runs.
  reapChildren();
  if (!IsOpenableLink(url)) {
    warnRefusedLink(url);
    return false;
  }
  std::string program = "xdg-open";
  // The list must end with a null pointer. The url is a single argument and passes through no
  // shell, so characters such as '&' or ';' in it stay part of the address.
  std::vector<char*> argv{program.data(), url.data(), nullptr};
  pid_t child = 0;
  // Looks the program up on PATH and returns the error number itself, which is why `status` and
  // not errno goes to strerror.
  const int status = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (status != 0) {
    Log::Warning("could not start xdg-open for '" + printable(url) + "': " + std::strerror(status));
    return false;
  }
  // Kept so that reapChildren can collect it later. True means the opener was started, not that a
  // page was shown.
  children.push_back(child);
  return true;
}

void DesktopDevice::reapChildren() {
  // With WNOHANG, waitpid gives 0 for a child still running, which stays in the list. It gives the
  // child's id once it has ended, or -1 on an error; either way the entry is dropped, as there is
  // nothing left to wait for.
  std::erase_if(children, [](int child) { return waitpid(child, nullptr, WNOHANG) != 0; });
}

void DesktopDevice::Quit() { quitRequested = true; }
bool DesktopDevice::QuitRequested() const { return quitRequested; }

// ---- TestDevice ----

namespace {

// An echo probe whose outcome is fixed when it is made and whose finish is decided by the scripted
// wait.
class ScriptedEchoProbe final : public EchoProbe {
 public:
  ScriptedEchoProbe(std::string probeAddress, int resultMs, ScriptedWait scriptedWait)
      : address(std::move(probeAddress)), result(resultMs), wait(std::move(scriptedWait)) {}

  bool IsDone() const override {
    // Once done it stays done, and the wait is not polled again.
    if (!done) done = wait.Poll();
    return done;
  }
  // Does not poll: until IsDone() has returned true this gives -1 and Error() gives an empty text,
  // even if the wait is over.
  int TimeMs() const override { return done ? result : -1; }
  std::string Error() const override { return done && result < 0 ? "scripted failure" : ""; }
  std::string Address() const override { return address; }

 private:
  std::string address;
  int result;
  mutable ScriptedWait wait;
  mutable bool done = false;
};

}  // namespace

TestDevice::TestDevice() : qualityNames(defaultQualityNames()) { calls.reserve(kRoomForRecords); }

void TestDevice::record(std::string_view name, std::string argument) {
  calls.push_back(DeviceCall{Now(), name, std::move(argument)});
}

void TestDevice::Vibrate(int milliseconds) {
  record("Vibrate", std::to_string(milliseconds));
  RecordVibration(milliseconds);
}

void TestDevice::ShowToast(std::string text) {
  // The argument is passed as a copy, so the text is still whole for RecordToast.
  record("ShowToast", text);
  RecordToast(std::move(text));
}

Reachability TestDevice::InternetReachability() {
  record("InternetReachability");
  return reachability;
}

std::shared_ptr<EchoProbe> TestDevice::StartEchoProbe(std::string address) {
  record("StartEchoProbe", address);
  // The result time is copied into the probe, so a later SetEchoResult does not change the result
  // of one already started.
  return std::make_shared<ScriptedEchoProbe>(std::move(address), echoTimeMs,
                                             ScriptedWait(echoDelay, ScriptedClock{Clock(), frameCounter}));
}

int TestDevice::TotalMemoryMB() {
  record("TotalMemoryMB");
  return totalMB;
}

int TestDevice::AvailableMemoryMB() {
  record("AvailableMemoryMB");
  return availableMB;
}

MemInfo TestDevice::MemoryReport() {
  record("MemoryReport");
  MemInfo report;
  // A negative setting means unknown and becomes -1. The LL makes the product 64-bit: 2097152 MB
  // times 1024 is 2147483648, one more than the largest 32-bit int.
  report.memTotalKB = totalMB < 0 ? -1 : totalMB * 1024LL;
  report.memAvailableKB = availableMB < 0 ? -1 : availableMB * 1024LL;
  return report;
}

void TestDevice::SetScreenSleep(bool allowed) {
  record("SetScreenSleep", allowed ? "true" : "false");
  screenSleepAllowed = allowed;
}

// Reads the flag without adding to the calls, so a test can look at the state without changing the
// record; QuitRequested does the same.
bool TestDevice::ScreenSleepAllowed() const { return screenSleepAllowed; }

int TestDevice::QualityLevel() {
  record("QualityLevel");
  return qualityLevel;
}

void TestDevice::SetQualityLevel(int level) {
  // Notes the level as asked for, before it is clamped, so a test can see both: 9 in the calls and
  // 2 from QualityLevel().
  record("SetQualityLevel", std::to_string(level));
  qualityLevel = clampQuality(level, qualityNames.size());
}

std::vector<std::string> TestDevice::QualityNames() {
  record("QualityNames");
  return qualityNames;
}

void TestDevice::WarmUpShaders() { record("WarmUpShaders"); }

bool TestDevice::OpenLink(std::string url) {
  // Noted before the check, so refused links appear in the calls too; `openedLinks` holds only
  // those that were accepted.
  record("OpenLink", url);
  if (!IsOpenableLink(url)) {
    warnRefusedLink(url);
    return false;
  }
  // With the result set to false, a valid link is noted as a call but not as opened, which
  // imitates a system that cannot open it.
  if (openLinkResult) openedLinks.push_back(std::move(url));
  return openLinkResult;
}

void TestDevice::Quit() {
  record("Quit");
  quitRequested = true;
}

bool TestDevice::QuitRequested() const { return quitRequested; }

void TestDevice::SetReachability(Reachability value) { reachability = value; }

void TestDevice::SetEchoResult(int timeMs, ScriptedDelay delay) {
  // Any negative time means failure and is stored as -1, which makes the probe report its scripted
  // error.
  echoTimeMs = timeMs < 0 ? -1 : timeMs;
  echoDelay = delay;
}

void TestDevice::SetMemory(int total, int available) {
  totalMB = total;
  availableMB = available;
}

void TestDevice::SetQualityNames(std::vector<std::string> names) {
  qualityNames = std::move(names);
  // The level must stay a valid index into the new list: level 2 with only two names becomes 1,
  // and with none it becomes 0.
  qualityLevel = clampQuality(qualityLevel, qualityNames.size());
}

void TestDevice::SetOpenLinkResult(bool opens) { openLinkResult = opens; }

void TestDevice::SetFrameCounter(std::function<long long()> frames) { frameCounter = std::move(frames); }

std::vector<DeviceCall> TestDevice::Calls() const { return calls; }

std::vector<DeviceCall> TestDevice::Calls(std::string_view name) const {
  // Copies the matching calls in the order they were made; a name that was never called gives an
  // empty list.
  std::vector<DeviceCall> matching;
  for (const DeviceCall& call : calls) {
    if (call.name == name) matching.push_back(call);
  }
  return matching;
}

std::vector<std::string> TestDevice::OpenedLinks() const { return openedLinks; }

// ---- The program-wide device ----

namespace Devices {
namespace {

Device*& chosen() {
  // Held inside a function so that it exists on first use, even from the start-up code of another
  // source file.
  static Device* device = nullptr;
  return device;
}

Device& inert() {
  // Made only when first needed and shared from then on, so whatever is called before a device is
  // chosen gathers in this one's records.
  static TestDevice device;
  return device;
}

}  // namespace

// The device is not owned: it has to live as long as it is in use. Passing null goes back to the
// inert one.
void Use(Device* device) { chosen() = device; }

Device& Current() {
  // Looked up on each call, so a reference kept from before Use() still points to the earlier
  // device.
  Device* device = chosen();
  return device ? *device : inert();
}

}  // namespace Devices

}  // namespace platform
