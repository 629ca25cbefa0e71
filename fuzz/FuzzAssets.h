#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

/// A private copy of the shipped assets folder for one fuzzing process, in memory-backed storage
/// where the machine has it, with every component type registered. Each input is written over one
/// file of the copy and loaded the way the game loads it, through the resource store's rules.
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
};
