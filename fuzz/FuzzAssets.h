#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/render/GraphicsContext.h"

/// A private copy of the shipped assets folder for one fuzzing process, in memory-backed storage
/// where the machine has it, with every component type registered and a small headless GL context
/// current (fields such as compute shaders are compiled as they are read). Each input is written
/// over one file of the copy and loaded the way the game loads it, through the resource store's rules.
class FuzzAssets {
public:
    static FuzzAssets& Shared();

    const std::filesystem::path& Root() const { return root_; }
    /// Replaces `name` (relative to the root) with `data`.
    void Write(std::string_view name, const std::uint8_t* data, std::size_t size) const {
        std::ofstream out(root_ / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    FuzzAssets(const FuzzAssets&) = delete;
    FuzzAssets& operator=(const FuzzAssets&) = delete;
    ~FuzzAssets() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

private:
    FuzzAssets();

    std::filesystem::path root_;
    // Kept until the process ends and never destroyed: closing it unloads the GL driver, and what the
    // driver leaves behind would then read as leaks of the input that happened to run last.
    engine::GraphicsContext* graphics_ = nullptr;
};
