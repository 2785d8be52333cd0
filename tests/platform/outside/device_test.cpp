/*
 * Checks how system reports are turned into memory figures and reachability, which links may be
 * opened, and how the desktop and test devices behave. The parsers are first fed plain text; a
 * DesktopDevice is then pointed through its settings at small files in a temporary directory, so
 * that the path from file to answer is covered too. A TestDevice gets its conditions from the test
 * and records the calls made on it. Clocks and frame counters are lambdas reading a local
 * variable, so time passes when the test assigns to it. The log and the current device are shared
 * by the whole process, so tests that change them put them back.
 */
#include "platform/outside/device.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A fresh directory for fixture files, removed afterwards.
class TempDir {
 public:
  // The process id separates test programs running at once, and the counter, shared by all
  // instances, separates directories within one program.
  TempDir() {
    path = fs::temp_directory_path() / ("aisle_device_test_" + std::to_string(::getpid()) + "_" +
                                        std::to_string(counter++));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  // Creates missing parent directories, so name may contain slashes, as in "net/eth0/operstate".
  // Writing a name again replaces its content. The stream is a temporary that closes at the end of
  // its statement, so the text is in the file before the path is returned; binary mode keeps the
  // bytes as given.
  std::string Write(const std::string& name, const std::string& text) const {
    const fs::path file = path / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }
  // Joins the path without creating anything, so it also serves to name files that are meant to be
  // absent.
  std::string Path(const std::string& name) const { return (path / name).string(); }

 private:
  static inline int counter = 0;
  fs::path path;
};

// The last line has no kB unit, and the parser has to pass over it and the other lines without
// losing the two values asked for.
constexpr const char* kMemInfo =
    "MemTotal:       16314284 kB\n"
    "MemFree:         1243980 kB\n"
    "MemAvailable:    9876543 kB\n"
    "Buffers:          412316 kB\n"
    "Cached:          7751224 kB\n"
    "HugePages_Total:       0\n";

// Feeds the parser good and damaged reports; -1 marks a value that could not be read.
TEST(MemInfoParsing, ReadsTotalAndAvailableFromReportTexts) {
  struct Case {
    const char* name;
    std::string text;
    long long totalKB;
    long long availableKB;
  };
  // A line counts when its whole name matches, in upper or lower case, and its value is a
  // non-negative number that fits, followed by nothing or by a separate kB. "1024kB", "12 MB" and
  // "2048 kB extra" are therefore rejected. A bad line does not use up the field: with x, 2048 and
  // 1 in turn, x is skipped, 2048 is taken and 1 is ignored.
  const std::vector<Case> cases = {
      {"normal report", kMemInfo, 16314284, 9876543},
      {"missing MemAvailable", "MemTotal: 2097152 kB\nMemFree: 1000 kB\n", 2097152, -1},
      {"garbage", "\x01\xff\xfe binary\n::::\nkB kB kB\n", -1, -1},
      {"empty", "", -1, -1},
      {"not numbers or wrong units", "MemTotal: lots kB\nMemAvailable: 12 MB\n", -1, -1},
      {"negative and overflowing", "MemTotal: -5 kB\nMemAvailable: 99999999999999999999999 kB\n", -1, -1},
      {"trailing junk after the unit", "MemTotal: 2048 kB extra\nMemAvailable: 1024kB\n", -1, -1},
      {"names in other case, tabs, CRLF", "memtotal:\t4096 kB\r\nMEMAVAILABLE:\t  1024 kB\r\n", 4096, 1024},
      {"no unit", "MemTotal: 4096\n", 4096, -1},
      {"first well-formed line wins", "MemTotal: x kB\nMemTotal: 2048 kB\nMemTotal: 1 kB\n", 2048, -1},
      {"longer names do not match", "MemTotalSwap: 5 kB\nMemAvailableX: 6 kB\n", -1, -1},
      {"last line without a newline", "MemAvailable: 777 kB", -1, 777},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MemInfo info = ParseMemInfo(c.text);
    EXPECT_EQ(info.memTotalKB, c.totalKB);
    EXPECT_EQ(info.memAvailableKB, c.availableKB);
  }
}

TEST(MemInfoParsing, ReadsEveryFieldOfAFullReport) {
  // Lines whose names only start like a field ("Active(anon)") are other fields.
  const char* text =
      "MemTotal:        3913592 kB\n"
      "MemFree:          214876 kB\n"
      "MemAvailable:    1571316 kB\n"
      "Buffers:           81220 kB\n"
      "Cached:          1402284 kB\n"
      "SwapCached:         5120 kB\n"
      "Active:          2103532 kB\n"
      "Inactive:        1180244 kB\n"
      "Active(anon):    1530720 kB\n"
      "Inactive(anon):   379616 kB\n"
      "SwapTotal:       2097148 kB\n"
      "SwapFree:        2091772 kB\n";
  const MemInfo info = ParseMemInfo(text);
  EXPECT_EQ(info.memTotalKB, 3913592);
  EXPECT_EQ(info.memFreeKB, 214876);
  EXPECT_EQ(info.memAvailableKB, 1571316);
  EXPECT_EQ(info.cachedKB, 1402284);
  EXPECT_EQ(info.activeKB, 2103532);
  EXPECT_EQ(info.inactiveKB, 1180244);
  EXPECT_EQ(info.swapTotalKB, 2097148);
  EXPECT_EQ(info.swapFreeKB, 2091772);
  EXPECT_EQ(info.swapCachedKB, 5120);

  TempDir dir;
  DesktopDeviceSettings settings;
  // Sends the same text through a file, so reading by path is covered as well as parsing.
  settings.memInfoPath = dir.Write("meminfo", text);
  DesktopDevice device(settings);
  EXPECT_EQ(device.MemoryReport().inactiveKB, 1180244);

  TestDevice phone;
  // SetMemory takes megabytes while the report is in kilobytes, so 3000 becomes 3072000. The
  // unknown marker -1 must pass through unscaled, and a field that was not scripted also reads -1.
  phone.SetMemory(3000, -1);
  const MemInfo scripted = phone.MemoryReport();
  EXPECT_EQ(scripted.memTotalKB, 3000 * 1024);
  EXPECT_EQ(scripted.memAvailableKB, -1);
  EXPECT_EQ(scripted.memFreeKB, -1);
}

TEST(DesktopDevice, MemoryComesFromTheReportInWholeMegabytes) {
  TempDir dir;
  DesktopDeviceSettings settings;
  // 3073 MB total and just under 1537 MB available: megabytes round down.
  settings.memInfoPath = dir.Write("meminfo", "MemTotal: 3146752 kB\nMemAvailable: 1574911 kB\n");
  DesktopDevice device(settings);
  // 3073 * 1024 is exactly 3146752, so nothing is lost here.
  EXPECT_EQ(device.TotalMemoryMB(), 3073);
  // 1574911 kB is one short of 1538 * 1024 = 1574912, so whole megabytes come to 1537; rounding to
  // the nearest would give 1538.
  EXPECT_EQ(device.AvailableMemoryMB(), 1537);

  // The report is read on every call, so a change shows at once.
  dir.Write("meminfo", "MemTotal: 3146752 kB\n");
  // The second Write replaced the file, so the line is gone and the answer is -1 rather than the
  // earlier figure.
  EXPECT_EQ(device.AvailableMemoryMB(), -1);

  // A report that cannot be opened gives the same -1 as one without the field.
  settings.memInfoPath = dir.Path("absent");
  DesktopDevice blind(settings);
  EXPECT_EQ(blind.TotalMemoryMB(), -1);
  EXPECT_EQ(blind.AvailableMemoryMB(), -1);
}

// Uses the default settings and so reads the real report of the machine running the test; the
// figures vary, which leaves just their sign and relation to check.
TEST(DesktopDevice, ReadsThisMachinesMemory) {
  DesktopDevice device;
  EXPECT_GT(device.TotalMemoryMB(), 0);
  EXPECT_LE(device.AvailableMemoryMB(), device.TotalMemoryMB());
}

// The rows in the tests below follow these tab-separated columns. Destination and Mask show
// whether a row is a default route, Flags whether it is up, and Iface what kind of network it
// leads to.
constexpr const char* kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(Reachability, FollowsTheDefaultRoute) {
  struct Case {
    const char* name;
    std::string ipv4;
    std::string ipv6;
    Reachability expected;
  };
  const std::string header = kRouteHeader;
  // Destination and mask are both zero, which makes this a default route; the subnet row after it
  // has neither and must not count as a way out.
  const std::string lan = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
  const std::string subnetOnly = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
  // Looks like a default route by its zero destination and prefix, but belongs to the loopback
  // interface, so it must not make the network look reachable.
  const std::string v6Unreachable =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
  const std::string v6Default =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     wlan0\n";
  // The interface name decides the kind: eth0 and wlan0 count as a local network, wwan0 and ppp0
  // as carrier data, and lo as nothing. The row that is not up differs from the good one in the
  // lowest flag bit, 0002 against 0003. In the mixed case the modem is listed first, so the local
  // network has to win by preference and not by position.
  const std::vector<Case> cases = {
      {"default route on ethernet", header + subnetOnly + lan, "", Reachability::ReachableViaLocalAreaNetwork},
      {"only a subnet route", header + subnetOnly, "", Reachability::NotReachable},
      {"default route on loopback", header + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", "",
       Reachability::NotReachable},
      {"default route not up", header + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", "",
       Reachability::NotReachable},
      {"default route on a modem", header + "wwan0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", "",
       Reachability::ReachableViaCarrierDataNetwork},
      {"modem and ethernet: the local network wins",
       header + "ppp0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n" + lan, "",
       Reachability::ReachableViaLocalAreaNetwork},
      {"IPv6 default route only", header, v6Unreachable + v6Default, Reachability::ReachableViaLocalAreaNetwork},
      {"IPv6 reject route on loopback only", header, v6Unreachable, Reachability::NotReachable},
      {"no tables", "", "", Reachability::NotReachable},
      {"garbage", "\xff\xfe\n eth0 zz yy\n", "00 11 22\n", Reachability::NotReachable},
  };
  // The third argument answers whether an interface's link is up. Saying yes to any name leaves
  // the outcome to the tables alone; real link states are tested with DesktopDevice below.
  const auto anyLink = [](std::string_view) { return true; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReachabilityFromRoutes(c.ipv4, c.ipv6, anyLink), c.expected);
  }
}

TEST(DesktopDevice, AnInterfaceWhoseLinkIsDownDoesNotCount) {
  TempDir dir;
  DesktopDeviceSettings settings;
  settings.ipv4RoutesPath = dir.Write(
      "route", std::string(kRouteHeader) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n");
  // Names a file that does not exist, so the answer rests on the IPv4 row alone.
  settings.ipv6RoutesPath = dir.Path("no_ipv6_route");
  // The link state is looked up below this path as eth0/operstate. Nothing is there for the first
  // check; the Write after it creates the directories.
  settings.netClassPath = dir.Path("net");

  // No operstate file (or "unknown") leaves the route standing; "down" rules it out.
  EXPECT_EQ(DesktopDevice(settings).InternetReachability(), Reachability::ReachableViaLocalAreaNetwork);
  dir.Write("net/eth0/operstate", "unknown\n");
  EXPECT_EQ(DesktopDevice(settings).InternetReachability(), Reachability::ReachableViaLocalAreaNetwork);
  dir.Write("net/eth0/operstate", "down\n");
  EXPECT_EQ(DesktopDevice(settings).InternetReachability(), Reachability::NotReachable);

  // Takes the routes away while the link is up: a working link without a default route is still
  // not reachable.
  settings.ipv4RoutesPath = dir.Path("no_route");
  dir.Write("net/eth0/operstate", "up\n");
  EXPECT_EQ(DesktopDevice(settings).InternetReachability(), Reachability::NotReachable);
}

// An address needs the scheme http or https, in upper or lower case, then "://" and a host that is
// not empty once user name and port are set aside. Spaces and control characters are refused
// wherever they stand.
TEST(OpenLink, OnlyCleanHttpAndHttpsAddressesAreOpenable) {
  struct Case {
    std::string url;
    bool openable;
  };
  // The case with an embedded zero byte passes its length, 20 characters of address plus the zero
  // and the x, because a string built from the bare literal would end at the zero and look like a
  // good address.
  const std::vector<Case> cases = {
      {"http://example.com", true},
      {"https://example.com/privacy?lang=en#top", true},
      {"HTTPS://Example.com/", true},
      {"https://user@example.com:8443/x", true},
      {"https://[::1]:8080/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=com.example", false},
      {"http://x; rm -rf", false},
      {"https://example.com/\nhttps://evil.example", false},
      {"https://example.com/\t", false},
      {std::string("https://example.com/\0x", 22), false},
      {"https://example.com/\x7f", false},
      {" https://example.com", false},
      {"", false},
      {"http://", false},
      {"https:///path", false},
      {"https://:443/", false},
      {"https://user@/x", false},
      {"https://[]/", false},
      {"httpx://example.com", false},
      {"http:/example.com", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(IsOpenableLink(c.url), c.openable);
  }
}

TEST(OpenLink, RefusedLinksAreLoggedAsWarningsAndNeverStarted) {
  Log::SetEchoOff();
  // Entries are checked by position further down, so anything logged by earlier tests has to go
  // first.
  Log::Clear();
  DesktopDevice device;
  EXPECT_FALSE(device.OpenLink("javascript:alert(1)"));
  EXPECT_FALSE(device.OpenLink("http://x\nrm -rf ~"));

  TestDevice test;
  // The test device applies the same rule as the desktop one: a refused address is logged and does
  // not appear among the opened links.
  EXPECT_FALSE(test.OpenLink("file:///etc/passwd"));
  EXPECT_TRUE(test.OpenedLinks().empty());

  const std::vector<LogEntry> entries = Log::Entries();
  // One warning for each of the three refused links, in the order of the calls.
  ASSERT_EQ(entries.size(), 3u);
  for (const LogEntry& entry : entries) EXPECT_EQ(entry.level, LogLevel::Warning);
  EXPECT_NE(entries[0].text.find("javascript:alert(1)"), std::string::npos);
  // A control character in the address is escaped, so it cannot forge a log line.
  EXPECT_NE(entries[1].text.find("http://x\\x0arm -rf ~"), std::string::npos);
  EXPECT_EQ(entries[1].text.find('\n'), std::string::npos);
  Log::Clear();
  // The echo setting outlives the test, so it is put back for those that run after it.
  Log::SetEcho(LogLevel::Info);
}

TEST(DesktopDevice, RecordsFeedbackAndKeepsItsSettings) {
  Log::SetEchoOff();
  DesktopDevice device;
  double now = 1.5;
  // The lambda reads now by reference, so assigning to now sets the time of the records that
  // follow.
  device.SetClock([&now] { return now; });
  device.Vibrate(40);
  now = 2.25;
  device.ShowToast("Sorry, No Internet Connection!");
  device.Vibrate(25);

  const std::vector<TimedValue> vibrations = device.Vibrations();
  ASSERT_EQ(vibrations.size(), 2u);
  // Exact comparison is fine here, since the value is stored as the clock gave it and no
  // arithmetic is done on it.
  EXPECT_EQ(vibrations[0].time, 1.5);
  EXPECT_EQ(vibrations[0].value, 40);
  EXPECT_EQ(vibrations[1].time, 2.25);
  EXPECT_EQ(vibrations[1].value, 25);
  const std::vector<TimedText> toasts = device.Toasts();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].time, 2.25);
  EXPECT_EQ(toasts[0].text, "Sorry, No Internet Connection!");
  device.ClearRecords();
  EXPECT_TRUE(device.Toasts().empty());
  EXPECT_TRUE(device.Vibrations().empty());

  // Quality levels clamp to the named range.
  const int highest = static_cast<int>(device.QualityNames().size()) - 1;
  // Both ends are tried: 99 ends up at the last index of the quality names and -3 at 0.
  device.SetQualityLevel(99);
  EXPECT_EQ(device.QualityLevel(), highest);
  device.SetQualityLevel(-3);
  EXPECT_EQ(device.QualityLevel(), 0);

  int warmUps = 0;
  // The device runs this hook when asked to warm up and also keeps its own count, so both numbers
  // are checked.
  device.SetShaderWarmUp([&warmUps] { ++warmUps; });
  device.WarmUpShaders();
  EXPECT_EQ(warmUps, 1);
  EXPECT_EQ(device.ShaderWarmUps(), 1);

  device.SetScreenSleep(false);
  EXPECT_FALSE(device.ScreenSleepAllowed());
  EXPECT_FALSE(device.QuitRequested());
  // Quit leaves a request that can be queried and returns; the test carries on after it.
  device.Quit();
  EXPECT_TRUE(device.QuitRequested());
  Log::SetEcho(LogLevel::Info);
}

TEST(TestDevice, RecordsEveryCallWithItsTime) {
  TestDevice device;
  double now = 0.0;
  device.SetClock([&now] { return now; });
  now = 0.5;
  device.Vibrate(40);
  now = 1.0;
  device.ShowToast("Poor Internet Connections!");
  device.SetScreenSleep(false);
  now = 2.0;
  device.SetQualityLevel(2);
  EXPECT_TRUE(device.OpenLink("https://example.com/privacy"));
  device.Quit();

  const std::vector<DeviceCall> calls = device.Calls();
  // Setting the clock is not recorded; the six entries are the actions made on the device, in call
  // order.
  ASSERT_EQ(calls.size(), 6u);
  // Arguments are kept as text whatever their type: false becomes "false", 2 becomes "2", and
  // Quit, which takes none, leaves an empty text.
  const std::vector<std::vector<std::string>> expected = {
      {"Vibrate", "40"}, {"ShowToast", "Poor Internet Connections!"}, {"SetScreenSleep", "false"},
      {"SetQualityLevel", "2"}, {"OpenLink", "https://example.com/privacy"}, {"Quit", ""}};
  // The clock stands still between assignments to now, so the toast and the screen setting share
  // 1.0 and the last three calls share 2.0.
  const std::vector<double> times = {0.5, 1.0, 1.0, 2.0, 2.0, 2.0};
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].name, expected[i][0]);
    EXPECT_EQ(calls[i].argument, expected[i][1]);
    EXPECT_EQ(calls[i].time, times[i]);
  }
  // Passing a name narrows the list to calls of that name. The checks after it show that the same
  // actions also appear in the separate lists and in the device's state.
  EXPECT_EQ(device.Calls("Vibrate").size(), 1u);
  EXPECT_EQ(device.OpenedLinks(), std::vector<std::string>{"https://example.com/privacy"});
  ASSERT_EQ(device.Vibrations().size(), 1u);
  EXPECT_EQ(device.Vibrations()[0].time, 0.5);
  ASSERT_EQ(device.Toasts().size(), 1u);
  EXPECT_EQ(device.Toasts()[0].text, "Poor Internet Connections!");
  EXPECT_FALSE(device.ScreenSleepAllowed());
  EXPECT_EQ(device.QualityLevel(), 2);
  EXPECT_TRUE(device.QuitRequested());
}

TEST(TestDevice, ConditionsAreScripted) {
  TestDevice device;
  device.SetReachability(Reachability::NotReachable);
  device.SetMemory(1999, 150);
  device.SetOpenLinkResult(false);
  device.SetQualityNames({"Only"});
  EXPECT_EQ(device.InternetReachability(), Reachability::NotReachable);
  EXPECT_EQ(device.TotalMemoryMB(), 1999);
  EXPECT_EQ(device.AvailableMemoryMB(), 150);
  // The address is acceptable, so this failure comes from the scripted result; a link that failed
  // to open is not listed as opened either.
  EXPECT_FALSE(device.OpenLink("https://example.com"));
  EXPECT_TRUE(device.OpenedLinks().empty());
  // With a single quality name the sole valid level is 0, so 2 is clamped down to it.
  device.SetQualityLevel(2);
  EXPECT_EQ(device.QualityLevel(), 0);
}

TEST(TestDevice, EchoProbesEndAfterTheirScriptedDelay) {
  TestDevice device;
  double now = 0.0;
  long long frame = 0;
  device.SetClock([&now] { return now; });

  // In seconds, by the device's clock.
  device.SetEchoResult(130, ScriptedDelay::Seconds(0.5));
  std::shared_ptr<EchoProbe> probe = device.StartEchoProbe("8.8.8.8");
  // The probe was started at 0.0 with a delay of 0.5, so it is pending at 0.4 and done at exactly
  // 0.5. While pending, its time reads -1.
  now = 0.4;
  EXPECT_FALSE(probe->IsDone());
  EXPECT_EQ(probe->TimeMs(), -1);
  now = 0.5;
  EXPECT_TRUE(probe->IsDone());
  EXPECT_EQ(probe->TimeMs(), 130);
  EXPECT_EQ(probe->Address(), "8.8.8.8");

  // In frames, by the frame counter.
  device.SetFrameCounter([&frame] { return frame; });
  // Scripting -1 makes the probe end in failure. Its time then reads -1 just as it does while
  // pending, so IsDone has to be asked to tell the two apart, and the error text is filled in.
  device.SetEchoResult(-1, ScriptedDelay::Frames(3));
  probe = device.StartEchoProbe("8.8.4.4");
  // Started at frame 0 with a delay of three frames: still pending at frame 2, done at frame 3.
  frame = 2;
  EXPECT_FALSE(probe->IsDone());
  frame = 3;
  EXPECT_TRUE(probe->IsDone());
  EXPECT_EQ(probe->TimeMs(), -1);
  EXPECT_FALSE(probe->Error().empty());

  // In frames without a frame counter: each poll is a frame.
  TestDevice polled;
  polled.SetEchoResult(20, ScriptedDelay::Frames(2));
  probe = polled.StartEchoProbe("1.1.1.1");
  // Here asking is what moves the probe on: the first call counts as frame 1 of 2 and the second
  // completes it. An extra IsDone call before these would shift the result.
  EXPECT_FALSE(probe->IsDone());
  EXPECT_TRUE(probe->IsDone());
  EXPECT_EQ(probe->TimeMs(), 20);

  // The third probe was started on the other device, so this one has recorded two.
  EXPECT_EQ(device.Calls("StartEchoProbe").size(), 2u);
  EXPECT_EQ(device.Calls("StartEchoProbe")[1].argument, "8.8.4.4");
}

TEST(Devices, TheCurrentDeviceIsInertUntilOneIsSet) {
  // Before any device is set, Current gives a built-in TestDevice that reports a local network
  // and, with no delay scripted, finishes its probes at once.
  Device& inert = Devices::Current();
  EXPECT_NE(dynamic_cast<TestDevice*>(&inert), nullptr);
  EXPECT_EQ(inert.InternetReachability(), Reachability::ReachableViaLocalAreaNetwork);
  std::shared_ptr<EchoProbe> probe = inert.StartEchoProbe("8.8.8.8");
  EXPECT_TRUE(probe->IsDone());

  TestDevice mine;
  // The address check shows that Use keeps the pointer and makes no copy, so the device must stay
  // alive for as long as it is the current one.
  Devices::Use(&mine);
  EXPECT_EQ(&Devices::Current(), &mine);
  Devices::Current().Vibrate(10);
  EXPECT_EQ(mine.Vibrations().size(), 1u);
  // Passing null brings back the same built-in object as before. It has to happen before mine goes
  // out of scope, or Current would refer to a destroyed device.
  Devices::Use(nullptr);
  EXPECT_EQ(&Devices::Current(), &inert);
}

}  // namespace
}  // namespace platform
