#include "engine/services/SettingsStore.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

std::string ErrnoText() {
    return std::strerror(errno);
}

/// Writes `text` to `fd` in full, retrying short writes and interrupted calls.
bool WriteAll(int fd, std::string_view text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Room for the text of a few hundred keys before the buffer has to grow.
constexpr std::size_t ReservedText = 8192;

std::optional<std::int32_t> AsInt32(const nlohmann::json& value) {
    using Limits = std::numeric_limits<std::int32_t>;
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > std::uint64_t{Limits::max()})
            return std::nullopt;
        return static_cast<std::int32_t>(number);
    }
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        if (number < Limits::min() || number > Limits::max())
            return std::nullopt;
        return static_cast<std::int32_t>(number);
    }
    return std::nullopt;
}

}  // namespace

SettingsStore::SettingsStore(const std::filesystem::path& folder) : file_(folder / FileName) {
    fileName_ = file_.string();
    folder_ = file_.parent_path().empty() ? std::string(".") : file_.parent_path().string();
    temporary_ = fileName_ + ".XXXXXX";
    text_.reserve(ReservedText);
    disk_.reserve(ReservedText);
    RemoveStaleTemporaries();
    Load();
}

void SettingsStore::RemoveStaleTemporaries() const {
    std::error_code error;
    const std::string prefix = file_.filename().string() + ".";
    constexpr std::size_t SuffixLength = 6;  // mkostemp's XXXXXX
    for (const auto& entry : std::filesystem::directory_iterator(file_.parent_path(), error)) {
        std::string name = entry.path().filename().string();
        if (name.size() != prefix.size() + SuffixLength || !name.starts_with(prefix))
            continue;
        if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
                                   prefix.size()) != std::string::npos) {
            continue;
        }
        int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A writer that is still running holds its lock; one that was killed left the file unlocked.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat status {};
            if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
                ::unlink(entry.path().c_str());
        }
        ::close(fd);
    }
}

bool SettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::int32_t SettingsStore::GetInt(std::string_view key) const {
    auto found = values_.find(key);
    return found == values_.end() ? 0 : found->second.value;
}

void SettingsStore::SetInt(std::string_view key, std::int32_t value) {
    auto found = values_.find(key);
    if (found == values_.end()) {
        values_.emplace(std::string(key), Entry{value, nlohmann::json(key).dump(), true});
    } else {
        // Game code sets values every frame or on every event; the write costs two flushes to
        // disk on the main thread, so it is only paid when the file would change.
        if (found->second.value == value && !unsaved_)
            return;
        found->second.value = value;
        found->second.pending = true;
    }
    if (!file_.empty())
        unsaved_ = !Save();
}

void SettingsStore::Load() {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(file_, error);
    if (!std::filesystem::exists(status))
        return;
    if (!std::filesystem::is_regular_file(status)) {
        SetAside("it is not a regular file", "defaults apply");
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        SetAside("it cannot be read (" + ErrnoText() + ")", "defaults apply");
        return;
    }
    if (std::string fault = Take(text, false); !fault.empty()) {
        SetAside(fault, "defaults apply");
        return;
    }
    text_.reserve(text.size() + ReservedText);
    disk_.reserve(text.size() + ReservedText);
    text_ = text;
    seenFile_ = true;
}

std::string SettingsStore::Take(std::string_view text, bool merging) {
    nlohmann::json document;
    try {
        // Any fault of the text, a number beyond the range of a double as much as a syntax error,
        // sets the file aside: an exception escaping here would end every launch.
        document = JsonText::Parse(text);
    } catch (const JsonText::Fault& fault) {
        return std::string("it is not valid JSON: ") + fault.what();
    }
    if (!document.is_object())
        return "it does not hold a JSON object";
    for (const auto& [key, value] : document.items()) {
        if (!AsInt32(value))
            return "the value of \"" + key + "\" is not a 32-bit integer";
    }
    for (const auto& [key, value] : document.items()) {
        const std::int32_t number = *AsInt32(value);
        auto found = values_.find(key);
        if (found == values_.end())
            values_.emplace(key, Entry{number, nlohmann::json(key).dump()});
        else if (!merging || !found->second.pending)
            found->second.value = number;
    }
    return {};
}

void SettingsStore::SetAside(const std::string& fault, std::string_view then) {
    std::error_code error;
    for (int n = 1;; ++n) {
        std::filesystem::path aside = file_;
        aside += ".corrupt-" + std::to_string(n);
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, error)))
            continue;
        std::filesystem::rename(file_, aside, error);
        if (error) {
            Log::Error("saved settings " + file_.string() + " ignored: " + fault +
                       "; it could not be moved aside (" + error.message() + "); " + std::string(then));
        } else {
            Log::Error("saved settings " + file_.string() + " ignored: " + fault + "; moved to " +
                       aside.string() + "; " + std::string(then));
            seenFile_ = false;
        }
        return;
    }
}

bool SettingsStore::Save() {
    // The folder's lock is held from reading the file back to the rename of this write, so that no
    // other store's write falls between the two and is lost. A folder that cannot be locked (or
    // opened: the write then reports why) is written all the same.
    const int folderFd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
        ::flock(folderFd, LOCK_EX);
    MergeFromDisk();
    Format();
    std::string fault = ReplaceDurably(folderFd);
    if (folderFd >= 0)
        ::close(folderFd);  // and with it the lock
    if (fault.empty()) {
        for (auto& [key, entry] : values_)
            entry.pending = false;
        return true;
    }
    Log::Error("saved settings " + fileName_ + " not written: " + fault);
    return false;
}

void SettingsStore::MergeFromDisk() {
    const int fd = ::open(fileName_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;  // none yet, or a link or something else that the write's rename replaces
    struct stat status {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (regular) {
        disk_.resize(static_cast<std::size_t>(status.st_size));
        std::size_t got = 0;
        while (got < disk_.size()) {
            const ssize_t n = ::read(fd, disk_.data() + got, disk_.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        disk_.resize(got);
    }
    ::close(fd);
    // What this store read or wrote last is still there: the usual case, and it costs no parse.
    if (!regular || (seenFile_ && disk_ == text_))
        return;
    if (std::string fault = Take(disk_, true); !fault.empty())
        SetAside(fault, "this game's values are written in its place");
}

void SettingsStore::Format() {
    text_.clear();
    if (values_.empty()) {
        text_ += "{}\n";
        return;
    }
    text_ += "{\n";
    bool first = true;
    for (const auto& [key, entry] : values_) {
        if (!first)
            text_ += ",\n";
        first = false;
        text_ += "  ";
        text_ += entry.quotedKey;
        text_ += ": ";
        char digits[16];
        const std::to_chars_result end = std::to_chars(digits, digits + sizeof(digits), entry.value);
        text_.append(digits, end.ptr);
    }
    text_ += "\n}\n";
}

int SettingsStore::CreateLockedTemporary() {
    // The lock is held until the process ends or closes the file: a store that opens later removes
    // only the temporary files that no live writer holds (RemoveStaleTemporaries). The file is made
    // without a name, locked, and only then given its name, so that no sweep ever finds a live
    // writer's file between its creation and its lock.
    int fd = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::flock(fd, LOCK_EX);
        char procPath[32];
        std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd);
        static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        // Names need not be unpredictable, only unused: linkat never replaces or follows what is there.
        uint64_t seed = static_cast<uint64_t>(::getpid()) * 0x9e3779b97f4a7c15ull ^
                        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        for (int attempt = 0; attempt < 100; ++attempt) {
            for (size_t i = temporary_.size() - 6; i < temporary_.size(); ++i) {
                seed = seed * 6364136223846793005ull + 1442695040888963407ull;
                temporary_[i] = Letters[(seed >> 33) % (sizeof Letters - 1)];
            }
            if (::linkat(AT_FDCWD, procPath, AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) == 0)
                return fd;
            if (errno != EEXIST)
                break;
        }
        ::close(fd);
    }
    // No unnamed files here (a file system without them, no /proc): created by name, then locked.
    temporary_.replace(temporary_.size() - 6, 6, "XXXXXX");
    fd = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd >= 0)
        ::flock(fd, LOCK_EX);
    return fd;
}

std::string SettingsStore::ReplaceDurably(int folderFd) {
    // A fresh, exclusively created name per write: two writers (a second game instance, a tool)
    // cannot truncate each other's file before its rename, and nothing standing at a name chosen in
    // advance, such as a symbolic link, is ever followed. mkostemp fills in the pattern's last six
    // characters; they are put back for the next write.
    temporary_.replace(temporary_.size() - 6, 6, "XXXXXX");
    int fd = CreateLockedTemporary();
    if (fd < 0)
        return "cannot create " + temporary_ + ": " + ErrnoText();
    // mkostemp creates the file readable by its owner only; settings files have always been 0644.
    if (::fchmod(fd, 0644) != 0) {
        std::string fault = "cannot set the mode of " + temporary_ + ": " + ErrnoText();
        ::close(fd);
        ::unlink(temporary_.c_str());
        return fault;
    }
    // fsync before the rename: otherwise the file system may commit the rename first and a power
    // cut would leave an empty file under the real name.
    if (!WriteAll(fd, text_) || ::fsync(fd) != 0) {
        std::string fault = "cannot write " + temporary_ + ": " + ErrnoText();
        ::close(fd);
        ::unlink(temporary_.c_str());
        return fault;
    }
    // Renamed while still open, so the lock stays on until the name is the real one.
    if (::rename(temporary_.c_str(), fileName_.c_str()) != 0) {
        std::string fault = "cannot rename " + temporary_ + " to " + fileName_ + ": " + ErrnoText();
        ::close(fd);
        ::unlink(temporary_.c_str());
        return fault;
    }
    seenFile_ = true;
    if (::close(fd) != 0)
        return "cannot write " + fileName_ + ": " + ErrnoText();
    // The rename lives in the folder's own data; until that reaches the disk a power cut can bring
    // back the old file.
    const bool opened = folderFd < 0;
    if (opened)
        folderFd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return "cannot open " + folder_ + " to flush it: " + ErrnoText();
    bool flushed = ::fsync(folderFd) == 0;
    std::string fault = flushed ? std::string() : "cannot flush " + folder_ + ": " + ErrnoText();
    if (opened)
        ::close(folderFd);
    return fault;
}

}  // namespace engine
