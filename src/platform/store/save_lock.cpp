#include "platform/store/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::filesystem::path LockFileIn(const std::filesystem::path& saveDirectory) { return saveDirectory / "lock"; }

std::unique_ptr<SaveDirectoryLock> SaveDirectoryLock::Take(const std::filesystem::path& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::filesystem::path file = LockFileIn(dir);
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return std::unique_ptr<SaveDirectoryLock>(new SaveDirectoryLock(-1));
  int rc;
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    const bool taken = errno == EWOULDBLOCK;
    if (!taken) {
      // A file system without locks: the run goes on unlocked.
      ::close(fd);
      return std::unique_ptr<SaveDirectoryLock>(new SaveDirectoryLock(-1));
    }
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    ::close(fd);
    std::string pid(text, n > 0 ? static_cast<size_t>(n) : 0);
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    const bool digits = !pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos;
    error = "the save directory " + dir.string() + " is in use by another run of the game (" +
            (digits ? "pid " + pid : std::string("pid unknown")) + ")";
    return nullptr;
  }
  // The pid of the holder, for the message of a run that finds the lock taken: written over the
  // last holder's and the file then cut to its length. Cutting the file to nothing first had the
  // file system free its block and start over at every run, which cost more than the rest of
  // taking the lock (and at times waited long for the file system's journal).
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size())) {
    [[maybe_unused]] int cut = ::ftruncate(fd, static_cast<off_t>(pid.size()));
  }
  return std::unique_ptr<SaveDirectoryLock>(new SaveDirectoryLock(fd));
}

SaveDirectoryLock::~SaveDirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
