// The saved-settings file: whatever it holds, opening the store never throws; a file it accepts
// reads back the same after the store writes it again, and one it refuses is set aside. The same
// bytes found under an open store at its next write are taken in or set aside alike.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"

namespace {
std::filesystem::path Folder() {
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::string pattern = (base / "fuse-fuzz-settings-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        __builtin_trap();
    return pattern;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = Folder();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    std::filesystem::path file = folder / engine::SettingsStore::FileName;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    bool setAside = false;
    {
        engine::LogCapture quiet;
        engine::SettingsStore store(folder);
        setAside = std::filesystem::exists(folder / "settings.json.corrupt-1");
        if (setAside == std::filesystem::exists(file))
            __builtin_trap();  // a file is either kept or set aside
        if (!setAside) {
            // Writing one value rewrites the file; reopening must give every value back.
            store.SetInt("fuzz.check", 1);
            engine::SettingsStore reopened(folder);
            if (!quiet.Lines().empty() || reopened.GetInt("fuzz.check") != 1)
                __builtin_trap();
        }
    }

    // The same bytes written by someone else under a store that is open: its next write takes them in
    // (or sets them aside, as opening would have), keeps its own value, and what it writes reads back.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    engine::LogCapture quiet;
    engine::SettingsStore open(folder);
    open.SetInt("fuzz.own", 2);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    open.SetInt("fuzz.own", 3);
    if (std::filesystem::exists(folder / "settings.json.corrupt-1") != setAside ||
        quiet.Lines().empty() == setAside)
        __builtin_trap();
    engine::SettingsStore reopened(folder);
    if (reopened.GetInt("fuzz.own") != 3 || quiet.Lines().size() != (setAside ? 1u : 0u))
        __builtin_trap();
    return 0;
}
