// The aisle program itself, started as a player starts it: what the process pays from its start to
// its end around a level that plays no frame (loading, linking, faulting its memory in, opening the
// store, tearing down). The program is the one built beside this benchmark.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The program beside this benchmark's own executable.
fs::path programBeside() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path() / "aisle";
}

// Runs the program with `args`, its output thrown away; its exit status, or -1 when it could not start.
int run(const fs::path& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string name = program.string();
  argv.push_back(name.data());
  std::vector<std::string> kept = args;
  for (std::string& arg : kept) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, name.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// `aisle sim --level 1.1 --seconds 0` with a save from an earlier run, as at every start but the
// first. Counts the page faults of each run beside its time.
void BM_ProcessStartAndEnd(benchmark::State& state) {
  const fs::path program = programBeside();
  std::string pattern = (fs::temp_directory_path() / "aisle-process-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::vector<std::string> args = {"sim", "--level", "1.1", "--seconds", "0", "--save-dir", pattern};
  if (run(program, args) != 0) {
    state.SkipWithError(("cannot run " + program.string()).c_str());
  } else {
    rusage before{};
    getrusage(RUSAGE_CHILDREN, &before);
    for (auto _ : state) {
      if (run(program, args) != 0) {
        state.SkipWithError("a run failed");
        break;
      }
    }
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    state.counters["faults"] = benchmark::Counter(static_cast<double>(after.ru_minflt - before.ru_minflt),
                                                  benchmark::Counter::kAvgIterations);
  }
  std::error_code ec;
  fs::remove_all(pattern, ec);
}
BENCHMARK(BM_ProcessStartAndEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
