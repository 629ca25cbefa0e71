#pragma once

#include <optional>
#include <string>
#include <vector>

/// The command line of the game executable.
struct Options {
    std::string scene;  // build index or name; empty: the title in a window, the runner level headless
    bool headless = false;
    int frames = -1;          // -1: until quit (windowed) / 600 headless
    std::optional<float> dt;  // fixed frame time; headless default 1/60
    int width = 720;
    int height = 1280;
    std::string inputScript;
    std::string recordFile;  // --record: the run's input, frame by frame, as an input script
    std::string assets;
    std::string saveDir;
    std::optional<unsigned> seed;
    std::string dumpFile;
    bool stats = false;
    std::string screenshot;
    int screenshotEvery = 0;
    std::string screenshotDir;
    bool gizmos = false;
    bool edit = false;
    bool autoplay = false;
    std::string contactSheet;
    int safeTop = 0;  // pixels at the top and bottom that the interface keeps out of
    int safeBottom = 0;
    std::string describeTypes;  // write the reference of the component types here ("-": standard output)
    bool help = false;

    /// Parses argv; throws std::invalid_argument with a message naming the bad option.
    static Options Parse(const std::vector<std::string>& args);
    static const char* Usage();
    /// Makes the folders that --screenshot, --screenshot-every, --dump and --contact-sheet write into,
    /// before the run starts; throws std::invalid_argument naming the option whose folder cannot be
    /// made or written to (a bad option, said at once rather than after the run).
    void PrepareOutputFolders() const;
};
