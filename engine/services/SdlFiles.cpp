// The resource store's SDL side: the assets' place from SDL_GetBasePath, and reads through SDL_RWops (on
// Android, SDL_RWFromFile reads the package's assets). SDL is included here only among the services.
#include "engine/services/detail/SdlFiles.h"

#include <unistd.h>

#include <cstdio>

#include <SDL.h>

#include "engine/services/ResourceStore.h"

namespace engine::detail {

namespace {

RwopsRead ReadAll(SDL_RWops* file) {
    RwopsRead result;
    std::string contents;
    char buffer[65536];
    for (;;) {
        size_t n = SDL_RWread(file, buffer, 1, sizeof buffer);
        if (n == 0) {
            // SDL_RWread tells the end from a fault only by its error text.
            const char* error = SDL_GetError();
            if (error != nullptr && *error != '\0') {
                result.error = error;
                SDL_RWclose(file);
                return result;
            }
            break;
        }
        contents.append(buffer, n);
    }
    SDL_RWclose(file);
    result.contents = std::move(contents);
    return result;
}

}  // namespace

std::filesystem::path DefaultAssetsRoot() {
    char* base = SDL_GetBasePath();
    if (base == nullptr)
        return ResourceStore::PackageRoot;
    std::filesystem::path root = (std::filesystem::path(base) / AssetsFromExecutable).lexically_normal();
    SDL_free(base);
    if (!root.has_filename())
        root = root.parent_path();
    return root;
}

RwopsRead ReadOpenFile(int fd) {
    RwopsRead result;
    // A descriptor of its own, since the stream closes what it is given.
    int copy = ::dup(fd);
    FILE* stream = copy >= 0 ? ::fdopen(copy, "rb") : nullptr;
    if (stream == nullptr) {
        if (copy >= 0)
            ::close(copy);
        result.error = "cannot open a stream on it";
        return result;
    }
    SDL_RWops* file = SDL_RWFromFP(stream, SDL_TRUE);
    if (file == nullptr) {
        std::fclose(stream);
        result.error = SDL_GetError();
        return result;
    }
    SDL_ClearError();
    return ReadAll(file);
}

RwopsRead ReadPackageAsset(std::string_view name) {
    std::string path(name);
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr) {
        RwopsRead result;
        result.missing = true;
        result.error = SDL_GetError();
        return result;
    }
    SDL_ClearError();
    return ReadAll(file);
}

bool PackageAssetExists(std::string_view name) {
    std::string path(name);
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    SDL_RWclose(file);
    return true;
}

}  // namespace engine::detail
