// The order of the settings writer's system calls, seen through this executable's own fsync, rename
// and flock, which stand in front of the C library's (the engine is linked in statically, so its
// calls resolve to these) and forward to it. A write must lock the folder, lock its temporary file
// before writing, flush it, rename it over the real file while both are still locked, and then flush
// the folder.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/services/SettingsStore.h"

namespace {

std::vector<std::string>* journal = nullptr;

template <class F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

/// Whether another open file description can take the lock of `fd`'s file now: false while the
/// writer holds it.
bool LockIsFree(int fd) {
    // Opened through /proc: a file made unnamed and linked later still reads "(deleted)" there.
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const int other = ::open(link, O_RDONLY | O_CLOEXEC);
    if (other < 0)
        return true;
    const bool free = Real<int (*)(int, int)>("flock")(other, LOCK_EX | LOCK_NB) == 0;
    ::close(other);
    return free;
}

const char* folder = nullptr;  // whose lock the rename must be made under

bool FolderIsLocked() {
    const int other = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (other < 0)
        return false;
    const bool locked = Real<int (*)(int, int)>("flock")(other, LOCK_EX | LOCK_NB) != 0;
    ::close(other);
    return locked;
}

bool IsFolder(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

extern "C" int fsync(int fd) {
    if (journal != nullptr) {
        if (IsFolder(fd))
            journal->push_back("fsync folder");
        else
            journal->push_back(LockIsFree(fd) ? "fsync unlocked file" : "fsync locked file");
    }
    return Real<int (*)(int)>("fsync")(fd);
}

extern "C" int flock(int fd, int operation) {
    if (journal != nullptr && (operation & LOCK_EX) != 0)
        journal->push_back(IsFolder(fd) ? "lock folder" : "lock file");
    return Real<int (*)(int, int)>("flock")(fd, operation);
}

extern "C" int rename(const char* from, const char* to) {
    if (journal != nullptr) {
        // The writer's own descriptor is still open on `from`: its lock shows through another.
        const int probe = ::open(from, O_RDONLY | O_CLOEXEC);
        bool locked = false;
        if (probe >= 0) {
            locked = Real<int (*)(int, int)>("flock")(probe, LOCK_EX | LOCK_NB) != 0;
            ::close(probe);
        }
        journal->push_back(std::string(locked ? "rename locked" : "rename unlocked") +
                           (FolderIsLocked() ? " in the locked folder" : " in an unlocked folder"));
    }
    return Real<int (*)(const char*, const char*)>("rename")(from, to);
}

namespace {

TEST(SettingsDurability, LocksFlushesRenamesWhileLockedThenFlushesTheFolder) {
    TempFolder temp;
    engine::SettingsStore store(temp.Path());
    std::vector<std::string> calls;
    const std::string path = temp.Path().string();
    folder = path.c_str();
    journal = &calls;
    store.SetInt("level", 3);
    journal = nullptr;
    EXPECT_EQ(calls, (std::vector<std::string>{"lock folder", "lock file", "fsync locked file",
                                               "rename locked in the locked folder", "fsync folder"}));
    EXPECT_EQ(engine::SettingsStore(temp.Path()).GetInt("level"), 3);
}

}  // namespace
