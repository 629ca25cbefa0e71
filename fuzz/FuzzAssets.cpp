/*
 * Shared builds one scratch assets folder per process on its first call, then points the resource
 * store at it and fills the type tables, so fetch it before loading anything.
 */
#include "fuzz/FuzzAssets.h"

#include "engine/EngineTypes.h"
#include "engine/services/ResourceStore.h"
#include "game/GameRegistry.h"

FuzzAssets& FuzzAssets::Shared() {
    static FuzzAssets assets;
    return assets;
}

FuzzAssets::FuzzAssets() {
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::string pattern = (base / "fuse-fuzz-XXXXXX").string();
    // mkdtemp writes the real folder name over the X characters in pattern, so root_ is set
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed for " + pattern);
    root_ = pattern;
    std::filesystem::copy(FUSE_ASSETS_DIR, root_, std::filesystem::copy_options::recursive);
    graphics_ = engine::GraphicsContext::CreateHeadless(64, 64).release();
    // Materials, shaders, textures and effects are read through the resource store: from the copy.
    engine::ResourceStore::SetRoot(root_);
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
}
