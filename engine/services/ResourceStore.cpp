#include "engine/services/ResourceStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fstream>
#include <system_error>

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

bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

/// Where `relative` leads from `root`, following every symbolic link on the way, also one whose
/// target does not exist (std::filesystem::weakly_canonical stops at those). Sets `error` on a
/// loop of links or a link that cannot be read.
std::filesystem::path Follow(const std::filesystem::path& root, const std::filesystem::path& relative,
                             std::error_code& error) {
    constexpr int MaxLinks = 40;  // the kernel's own limit
    std::deque<std::filesystem::path> pending(relative.begin(), relative.end());
    std::filesystem::path current = root;
    int links = 0;
    while (!pending.empty()) {
        std::filesystem::path part = std::move(pending.front());
        pending.pop_front();
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            current = current.parent_path();
            continue;
        }
        std::filesystem::path next = current / part;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(next, error))) {
            error.clear();
            current = std::move(next);
            continue;
        }
        if (++links > MaxLinks) {
            error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
            return {};
        }
        std::filesystem::path target = std::filesystem::read_symlink(next, error);
        if (error)
            return {};
        if (target.is_absolute())
            current = target.root_path();
        std::filesystem::path rest = target.relative_path();
        pending.insert(pending.begin(), rest.begin(), rest.end());
    }
    return current;
}

template <typename Container>
Container ReadFile(std::string_view name) {
    std::filesystem::path path = ResourceStore::Resolve(name);
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    Container contents(error ? 0 : size, {});
    if (!error && in.is_open())
        in.read(reinterpret_cast<char*>(contents.data()), static_cast<std::streamsize>(size));
    if (error || !in) {
        std::string why = error ? error.message() : std::strerror(errno);
        throw ResourceError(ResourceError::Kind::Unreadable, "resource " + Printable(name) + " (" +
                                                                 path.string() + ") cannot be read: " + why);
    }
    return contents;
}

}  // namespace

std::filesystem::path& ResourceStore::RootSlot() {
    static std::filesystem::path root = FUSE_ASSETS_DIR;
    return root;
}

void ResourceStore::SetRoot(const std::filesystem::path& root) {
    RootSlot() = root;
}

const std::filesystem::path& ResourceStore::Root() {
    return RootSlot();
}

std::filesystem::path ResourceStore::Locate(std::string_view name) {
    if (name.empty())
        Refuse(name, "the name is empty");
    if (name.find('\0') != std::string_view::npos)
        Refuse(name, "the name holds a NUL byte");
    std::filesystem::path relative(name);
    if (relative.has_root_path())
        Refuse(name, "it is an absolute path");
    for (const std::filesystem::path& part : relative) {
        if (part == "..")
            Refuse(name, "it has a \"..\" component");
    }
    // The checks above are on the text; only the file system knows where links lead.
    std::error_code error;
    std::filesystem::path root = std::filesystem::weakly_canonical(Root(), error);
    // A root that does not exist keeps its trailing slash, which would count as a component.
    if (!root.has_filename())
        root = root.parent_path();
    std::filesystem::path target = error ? std::filesystem::path() : Follow(root, relative, error);
    if (error) {
        throw ResourceError(ResourceError::Kind::Unreadable,
                            "resource " + Printable(name) + " cannot be looked up: " + error.message());
    }
    if (!IsWithin(target, root)) {
        Refuse(name, "a symbolic link leads outside the assets folder " + Root().string() + " to " +
                         target.string());
    }
    return target;
}

std::filesystem::path ResourceStore::Resolve(std::string_view name) {
    std::filesystem::path path = Locate(name);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        throw ResourceError(ResourceError::Kind::Missing,
                            "no asset named " + Printable(name) + " in " + Root().string());
    }
    return path;
}

bool ResourceStore::Exists(std::string_view name) {
    std::error_code error;
    return std::filesystem::is_regular_file(Locate(name), error);
}

std::string ResourceStore::ReadText(std::string_view name) {
    return ReadFile<std::string>(name);
}

std::vector<std::uint8_t> ResourceStore::ReadBytes(std::string_view name) {
    return ReadFile<std::vector<std::uint8_t>>(name);
}

}  // namespace engine
