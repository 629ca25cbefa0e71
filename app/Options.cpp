/*
 * Turns the argument list into an Options value and gets the output folders ready for a run. Parse
 * walks the arguments once and checks values as it goes; PrepareOutputFolders works on the
 * finished value and touches the file system, which Parse does not. Bad input in either surfaces
 * as std::invalid_argument.
 */
#include "app/Options.h"

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

// Converts the whole of `text` or throws. std::from_chars ignores the locale and skips no leading
// space or plus sign, so " 5" and "+5" are refused, as is a minus sign when T is unsigned.
template <class T>
T Number(const std::string& option, const std::string& text) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: 99999999999 for an int sets the out-of-range error, while "60fps"
    // converts to 60 without an error and is caught only because `end` stops at the f. Empty text
    // fails the first.
    if (error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument(option + " expects a number, not '" + text + "'");
    }
    return value;
}

void MakeWritableFolder(const char* option, const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The order keeps the cause for the message: a creation error short-circuits, so is_directory
    // does not overwrite it. access sets no error_code, so a refusal there gives the message
    // without its bracketed part. A folder that already exists is no error.
    if (error || !std::filesystem::is_directory(folder, error) || access(folder.c_str(), W_OK | X_OK) != 0) {
        throw std::invalid_argument(std::string(option) + ": the folder '" + folder.string() +
                                    "' cannot be made or written to" +
                                    (error ? " (" + error.message() + ")" : std::string()));
    }
}

/// The folder a file option writes into (none for a bare file name); a path that names a folder is
/// not a file.
void PrepareFileFolder(const char* option, const std::string& file) {
    if (file.empty())
        return;
    const std::filesystem::path path(file);
    std::error_code error;
    // The error_code overload returns false for a path that does not exist yet instead of
    // throwing. A trailing slash, as in "out/", leaves no filename, so it is refused even when
    // there is no such folder.
    if (std::filesystem::is_directory(path, error) || !path.has_filename())
        throw std::invalid_argument(std::string(option) + ": '" + file + "' is a folder, not a file");
    if (path.has_parent_path())
        MakeWritableFolder(option, path.parent_path());
}

}  // namespace

void Options::PrepareOutputFolders() const {
    // Parse sets a positive screenshotEvery only together with screenshotDir, so the count tells
    // whether there is a folder to make.
    if (screenshotEvery > 0)
        MakeWritableFolder("--screenshot-every", screenshotDir);
    PrepareFileFolder("--screenshot", screenshot);
    PrepareFileFolder("--dump", dumpFile);
    PrepareFileFolder("--contact-sheet", contactSheet);
}

// One string literal joined from adjacent pieces, so callers must not free it. Defaults and exit
// statuses are repeated here as plain text and have to change along with the code.
const char* Options::Usage() {
    return "Usage: game [options]\n"
           "  --scene N|NAME          scene by build index or name (default: 0, the title, in a window;\n"
           "                          1, the runner level, headless or with --autoplay)\n"
           "  --headless              no window (chosen anyway when there is no display)\n"
           "  --frames N              stop after N frames (headless default 600)\n"
           "  --dt SECONDS            fixed frame time (headless default 1/60)\n"
           "  --size WxH              window or image size in pixels (default 720x1280)\n"
           "  --input FILE            play an input script on top of live input\n"
           "  --record FILE           write the run's input and frame times as an input script that\n"
           "                          --input replays (headless: to the same state)\n"
           "  --assets DIR            the assets folder (default: the repository's assets/)\n"
           "  --save-dir DIR          where saved settings and analytics go\n"
           "  --seed N                seed of the random numbers\n"
           "  --dump FILE             at exit, write the state of the scene as JSON\n"
           "  --stats                 at exit, print one JSON line of frame statistics\n"
           "  --screenshot PATH       write the last frame as PNG\n"
           "  --screenshot-every N DIR  write every Nth frame as PNG into DIR\n"
           "  --gizmos                draw the components' gizmos\n"
           "  --edit                  open the scene in edit mode (validation, edit-mode steps, gizmos);\n"
           "                          saving a scene or template file reloads it\n"
           "  --autoplay              a bot plays the scene through the input (headless: one run to its\n"
           "                          result panel, unless --frames is given; the arena at most 3 minutes)\n"
           "  --contact-sheet PATH    headless: thumbnails of the run's frames in one PNG (every 30th "
           "frame,\n"
           "                          or every Nth with --screenshot-every)\n"
           "  --safe-insets TOP,BOTTOM  pixels that a notch and a gesture bar cover, as on a phone:\n"
           "                          the interface stays out of them\n"
           "  --describe-types FILE   write the reference of every component type and field as Markdown\n"
           "                          (\"-\": standard output) and exit\n"
           "  --help                  this text\n"
           "Exit status: 0 success, 1 another failure (no graphics context, say), 2 bad options, 3 bad "
           "data.\n";
}

// Later options overwrite earlier ones, so a repeated option keeps its last value. --help does not
// end the loop: a bad option after it still throws.
Options Options::Parse(const std::vector<std::string>& args) {
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves `i` onto the value, so the loop does not read it as an option. The next argument
        // is taken whatever it looks like, which lets -5 after --frames reach the range check.
        // `arg` stays bound to the option's own text for the messages.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw std::invalid_argument(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--scene") {
            options.scene = value();
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            options.frames = Number<int>(arg, value());
            // -1 stays reserved for a count that was not given.
            if (options.frames < 0)
                throw std::invalid_argument("--frames must not be negative");
        } else if (arg == "--dt") {
            float dt = Number<float>(arg, value());
            // Written as a negated range so that NaN, which from_chars accepts and which fails
            // both comparisons, is refused too.
            if (!(dt > 0.0f && dt <= 1.0f))
                throw std::invalid_argument("--dt must be above 0 and at most 1");
            options.dt = dt;
        } else if (arg == "--size") {
            const std::string& size = value();
            size_t x = size.find('x');
            if (x == std::string::npos)
                throw std::invalid_argument("--size expects WxH, like 720x1280");
            // For 720x1280, x is 3: the text before it gives 720 and the text after it 1280. A
            // missing side, as in "720x", is empty text, which Number refuses.
            options.width = Number<int>(arg, size.substr(0, x));
            options.height = Number<int>(arg, size.substr(x + 1));
            if (options.width < 16 || options.height < 16 || options.width > 8192 || options.height > 8192) {
                throw std::invalid_argument("--size must be between 16x16 and 8192x8192");
            }
        } else if (arg == "--input") {
            options.inputScript = value();
        } else if (arg == "--record") {
            options.recordFile = value();
        } else if (arg == "--assets") {
            options.assets = value();
        } else if (arg == "--save-dir") {
            options.saveDir = value();
        } else if (arg == "--seed") {
            options.seed = Number<unsigned>(arg, value());
        } else if (arg == "--dump") {
            options.dumpFile = value();
        } else if (arg == "--stats") {
            options.stats = true;
        } else if (arg == "--screenshot") {
            options.screenshot = value();
        } else if (arg == "--screenshot-every") {
            options.screenshotEvery = Number<int>(arg, value());
            if (options.screenshotEvery < 1)
                throw std::invalid_argument("--screenshot-every needs N of 1 or more");
            // N has to be read before DIR, since each value() call moves one argument on.
            options.screenshotDir = value();
        } else if (arg == "--gizmos") {
            options.gizmos = true;
        } else if (arg == "--edit") {
            options.edit = true;
        } else if (arg == "--autoplay") {
            options.autoplay = true;
        } else if (arg == "--contact-sheet") {
            options.contactSheet = value();
        } else if (arg == "--describe-types") {
            options.describeTypes = value();
        } else if (arg == "--safe-insets") {
            const std::string& insets = value();
            size_t comma = insets.find(',');
            if (comma == std::string::npos)
                throw std::invalid_argument("--safe-insets expects TOP,BOTTOM, like 100,60");
            // The sum is compared with the height only after the loop, since --size may follow
            // this option. At the default height of 1280, 700,579 passes and 700,580 is refused.
            options.safeTop = Number<int>(arg, insets.substr(0, comma));
            options.safeBottom = Number<int>(arg, insets.substr(comma + 1));
            if (options.safeTop < 0 || options.safeBottom < 0)
                throw std::invalid_argument("--safe-insets must not be negative");
        } else {
            // Options are matched whole, so --frames=5 ends up here, as does a bare word.
            throw std::invalid_argument("unknown option '" + arg + "'");
        }
    }
    // Summed in 64 bits: two insets near the int limit must not wrap into a small or negative sum.
    if (static_cast<int64_t>(options.safeTop) + options.safeBottom >= options.height)
        throw std::invalid_argument("--safe-insets TOP+BOTTOM must leave some of the image's height");
    return options;
}
