#pragma once
// The lock of a save directory: one run of the game at a time keeps its progress there. The lock is
// an flock on "<dir>/lock", which holds the pid of the run that has it; the system lets go of it
// when that run ends, however it ends.

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

class SaveDirectoryLock {
 public:
  // Takes the lock of `dir` for the life of the object, creating the directory and its lock file.
  // Null with `error` set ("the save directory DIR is in use by another run of the game (pid N)")
  // when another run holds it. A directory where no lock file can be made is not locked (held()
  // is false): the store cannot write there either, and says so.
  static std::unique_ptr<SaveDirectoryLock> Take(const std::filesystem::path& dir, std::string& error);

  ~SaveDirectoryLock();
  SaveDirectoryLock(const SaveDirectoryLock&) = delete;
  SaveDirectoryLock& operator=(const SaveDirectoryLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  explicit SaveDirectoryLock(int fd) : fd_(fd) {}
  int fd_;
};

// The lock file inside a save directory.
std::filesystem::path LockFileIn(const std::filesystem::path& saveDirectory);

}  // namespace platform
