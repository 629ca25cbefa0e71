/*
 * Reads assets by name beneath a root folder, or through SDL from the application package when the
 * root equals PackageRoot. For a folder, the name is checked as text and then walked one component
 * at a time over directory descriptors, with symbolic links resolved by hand and steps above the
 * root refused. The walk ends in an open descriptor, which the current backend reads; Resolve and
 * Exists run the same walk without reading. The root and the backend are process-wide state, and
 * the kind of a ResourceError separates missing, refused and unreadable assets.
 */
#include "engine/services/ResourceStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <system_error>
#include <utility>

#include "engine/services/detail/SdlFiles.h"

namespace engine {

namespace {

/// The name as a message can show it: a NUL byte would cut the text short.
std::string Printable(std::string_view name) {
    std::string shown;
    for (char c : name) {
        if (c == '\0') {
            shown += "\\0";
        } else {
            shown += c;
        }
    }
    return "\"" + shown + "\"";
}

[[noreturn]] void Refuse(std::string_view name, const std::string& why) {
    throw ResourceError(ResourceError::Kind::Refused, "resource " + Printable(name) + " refused: " + why);
}

[[noreturn]] void Missing(const std::filesystem::path& root, std::string_view name) {
    throw ResourceError(ResourceError::Kind::Missing,
                        "no asset named " + Printable(name) + " in " + root.string());
}

/// A descriptor that closes itself.
class Descriptor {
public:
    // The default argument also makes the class default constructible, which the resize call in
    // OpenBeneath requires.
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    // After the swap the other object holds the old descriptor and closes it when it is destroyed.
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

struct OpenedFile {
    Descriptor fd;
    std::filesystem::path path;  // where the walk arrived, for Resolve and messages
};

// Puts the parts at the front of the queue, so that a link's target is walked before whatever
// followed the link: with "c" pending and a target of "a/b" the queue becomes a, b, c. Parts that
// are "." are dropped, but ".." is kept for the walk to handle.
void AppendParts(std::deque<std::string>& pending, const std::filesystem::path& path) {
    std::deque<std::string> parts;
    for (const std::filesystem::path& part : path.relative_path()) {
        if (!part.empty() && part != ".")
            parts.push_back(part.string());
    }
    pending.insert(pending.begin(), parts.begin(), parts.end());
}

/// The checks that need no file system, for package assets that have no folder (and no links).
void CheckName(std::string_view name) {
    if (name.empty())
        Refuse(name, "the name is empty");
    if (name.find('\0') != std::string_view::npos)
        Refuse(name, "the name holds a NUL byte");
    std::filesystem::path relative(name);
    if (relative.has_root_path())
        Refuse(name, "it is an absolute path");
    // This applies to the caller's name only. A ".." inside a link target is followed by
    // OpenBeneath as long as it stays beneath the root.
    for (const std::filesystem::path& part : relative) {
        if (part == "..")
            Refuse(name, "it has a \"..\" component");
    }
}

/// Opens `name` beneath `root` as ResourceStore's header describes. Throws ResourceError.
OpenedFile OpenBeneath(const std::filesystem::path& root, std::string_view name) {
    CheckName(name);
    std::filesystem::path relative(name);

    std::error_code error;
    // The canonical form is used to compare absolute link targets and to build the resulting path;
    // the walk itself starts from a descriptor opened on root as given.
    std::filesystem::path canonicalRoot = std::filesystem::weakly_canonical(root, error);
    if (error)
        canonicalRoot = root;
    // A root that does not exist keeps its trailing slash, which would count as a component.
    if (!canonicalRoot.has_filename())
        canonicalRoot = canonicalRoot.parent_path();
    // The first entry is the root and the last is where the walk stands, so this holds one entry
    // more than walked. Keeping the parents open lets ".." step back by popping, without another
    // lookup.
    std::vector<Descriptor> folders;
    folders.emplace_back(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folders.back().Get() < 0)
        Missing(root, name);
    std::vector<std::string> walked;  // the components below the root that `folders` holds

    constexpr int MaxLinks = 40;  // the kernel's own limit
    int links = 0;
    std::deque<std::string> pending;
    AppendParts(pending, relative);
    auto outside = [&](const std::string& target) {
        Refuse(name, "a symbolic link leads outside the assets folder " + root.string() + " to " + target);
    };
    while (!pending.empty()) {
        std::string part = std::move(pending.front());
        pending.pop_front();
        // CheckName has rejected ".." in the name, so one seen here came from a link target. A
        // single remaining folder means the walk stands at the root and the step would leave it.
        if (part == "..") {
            if (folders.size() == 1)
                outside((canonicalRoot / "..").lexically_normal().string());
            folders.pop_back();
            walked.pop_back();
            continue;
        }
        const bool last = pending.empty();
        // O_NONBLOCK: a FIFO standing at the name must not block the game; it is refused below.
        const int flags = O_CLOEXEC | O_NOFOLLOW | (last ? O_RDONLY | O_NONBLOCK : O_RDONLY | O_DIRECTORY);
        Descriptor fd(::openat(folders.back().Get(), part.c_str(), flags));
        if (fd.Get() < 0) {
            // Saved at once, because readlinkat can overwrite errno and the messages below need
            // the fault from openat.
            const int fault = errno;
            char target[4096];
            // O_NOFOLLOW makes a link fail to open with ELOOP, or with ENOTDIR when O_DIRECTORY is
            // set too. A plain file in the middle of the name also gives ENOTDIR; readlinkat fails
            // on it, length is negative, and it ends up as missing.
            ssize_t length = (fault == ELOOP || fault == ENOTDIR)
                                 ? ::readlinkat(folders.back().Get(), part.c_str(), target, sizeof target)
                                 : -1;
            if (length >= 0) {
                // The count covers the whole lookup, so a link that points to itself ends here on
                // its 41st visit instead of looping forever.
                if (++links > MaxLinks) {
                    throw ResourceError(ResourceError::Kind::Unreadable,
                                        "resource " + Printable(name) +
                                            " cannot be looked up: too many levels of symbolic links");
                }
                // The length is passed along because readlinkat does not terminate the target with
                // a NUL.
                std::filesystem::path to(std::string(target, static_cast<std::size_t>(length)));
                if (to.is_absolute()) {
                    // Judged by text alone: with the root /a/assets, the target /a/assets/x/../y
                    // becomes y and is walked from the root, while /a/other becomes ../other and
                    // is refused.
                    std::filesystem::path inside = to.lexically_normal().lexically_relative(canonicalRoot);
                    if (inside.empty() || *inside.begin() == "..")
                        outside(to.string());
                    folders.resize(1);
                    walked.clear();
                    AppendParts(pending, inside);
                } else {
                    // The link was never pushed onto folders, so a relative target continues from
                    // the folder that holds it: for d/l pointing to "../e", the walk pops d and
                    // opens e.
                    AppendParts(pending, to);
                }
                continue;
            }
            if (fault == ENOENT || fault == ENOTDIR)
                Missing(root, name);
            throw ResourceError(ResourceError::Kind::Unreadable,
                                "resource " + Printable(name) + " cannot be opened: " + std::strerror(fault));
        }
        if (last) {
            struct stat status {};
            // Asked of the open descriptor, so the answer concerns the very file that is read
            // later. A folder as the last component opens without error and is turned down here as
            // missing.
            if (::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode))
                Missing(root, name);
            std::filesystem::path path = canonicalRoot;
            for (const std::string& folder : walked)
                path /= folder;
            // Built from the components actually opened, so links met on the way are already
            // replaced by their targets.
            return {std::move(fd), path / part};
        }
        folders.push_back(std::move(fd));
        walked.push_back(std::move(part));
    }
    Missing(root, name);  // the name held no component at all, like "."
}

[[noreturn]] void Unreadable(std::string_view name, const std::string& where, const std::string& why) {
    throw ResourceError(ResourceError::Kind::Unreadable,
                        "resource " + Printable(name) + " (" + where + ") cannot be read: " + why);
}

std::string ReadWithPosix(const OpenedFile& file, std::string_view name) {
    std::string contents;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(file.fd.Get(), buffer, sizeof buffer);
        // A signal interrupted the call before it read anything, so the read is simply repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Unreadable(name, file.path.string(), std::strerror(errno));
        // Zero bytes means end of file; an empty file therefore gives an empty string, not an
        // error.
        if (n == 0)
            return contents;
        contents.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string ReadWithRwops(const OpenedFile& file, std::string_view name) {
    detail::RwopsRead read = detail::ReadOpenFile(file.fd.Get());
    if (!read.contents)
        Unreadable(name, file.path.string(), read.error);
    return std::move(*read.contents);
}

ResourceStore::Backend currentBackend = ResourceStore::Backend::SdlRwops;

std::string ReadFile(const std::filesystem::path& root, std::string_view name) {
    if (root == ResourceStore::PackageRoot) {
        // No assets folder: the application package's own assets, through SDL.
        CheckName(name);
        detail::RwopsRead read = detail::ReadPackageAsset(name);
        if (read.missing)
            Missing(ResourceStore::PackageRoot, name);
        if (!read.contents)
            Unreadable(name, "the application package", read.error);
        return std::move(*read.contents);
    }
    OpenedFile file = OpenBeneath(root, name);
    return currentBackend == ResourceStore::Backend::Posix ? ReadWithPosix(file, name)
                                                           : ReadWithRwops(file, name);
}

}  // namespace

std::filesystem::path& ResourceStore::RootSlot() {
    // The default is worked out on first use, even if that use is SetRoot overwriting it.
    static std::filesystem::path root = detail::DefaultAssetsRoot();
    return root;
}

void ResourceStore::SetRoot(const std::filesystem::path& root) {
    RootSlot() = root;
}

const std::filesystem::path& ResourceStore::Root() {
    return RootSlot();
}

void ResourceStore::SetBackend(Backend backend) {
    currentBackend = backend;
}

ResourceStore::Backend ResourceStore::GetBackend() {
    return currentBackend;
}

std::filesystem::path ResourceStore::Resolve(std::string_view name) {
    if (Root() == PackageRoot) {
        CheckName(name);
        if (!detail::PackageAssetExists(name))
            Missing(ResourceStore::PackageRoot, name);
        // Package assets have no path in the file system, so the checked name itself is the
        // result.
        return std::filesystem::path(name);
    }
    return OpenBeneath(Root(), name).path;
}

bool ResourceStore::Exists(std::string_view name) {
    if (Root() == PackageRoot) {
        CheckName(name);
        return detail::PackageAssetExists(name);
    }
    try {
        OpenBeneath(Root(), name);
        return true;
    } catch (const ResourceError& error) {
        // Only a missing asset becomes false; a refused name or a failed lookup still throws, so
        // callers must expect ResourceError here.
        if (error.GetKind() == ResourceError::Kind::Missing)
            return false;
        throw;
    }
}

std::string ResourceStore::ReadText(std::string_view name) {
    return ReadFile(Root(), name);
}

std::vector<std::uint8_t> ResourceStore::ReadBytes(std::string_view name) {
    std::string text = ReadFile(Root(), name);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::string ResourceStore::ReadTextIn(const std::filesystem::path& root, std::string_view name) {
    return ReadFile(root, name);
}

}  // namespace engine
