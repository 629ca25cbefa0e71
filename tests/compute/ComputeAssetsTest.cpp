// Every kernel of every compute shader asset must be valid GLSL ES 3.10 for the reference compiler,
// not only for Mesa: phones compile them with their own drivers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "engine/compute/ComputeShaderSource.h"

namespace engine {
namespace {

// Owns a fresh folder for the length of a test and removes it with its contents at the end, also
// when the test leaves early. It cannot be copied, since two owners would delete the same folder.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp replaces the six X with a unique ending in the string itself, so it needs a
        // writable buffer and the path is taken only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "fuse-compute-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = pattern;
    }
    ~ScratchFolder() {
        // The overload with an error code does not throw. An exception leaving a destructor would
        // end the whole test program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// Runs glslangValidator on one kernel; the output goes to `log`.
bool Validates(const ComputeShaderSource::Kernel& kernel, const std::filesystem::path& folder,
               std::string& log) {
    // The ending .comp tells glslangValidator that this is a compute shader. A kernel of the same
    // name from another shader overwrites both files.
    const std::filesystem::path file = folder / (kernel.name + ".comp");
    const std::filesystem::path output = folder / (kernel.name + ".log");
    // The stream is a temporary, so it is closed and flushed at the end of this statement, before
    // the validator opens the file.
    std::ofstream(file) << kernel.source;
    // The quotes keep a path with spaces in one piece, and errors go to the same log as normal
    // output.
    const std::string command = "glslangValidator '" + file.string() + "' > '" + output.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(output);
    log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A validator that is not installed also gives a nonzero status, so the test fails and does
    // not pass unnoticed.
    return status == 0;
}

TEST(ComputeAssets, EveryKernelPassesGlslangValidator) {
    const std::filesystem::path root = std::filesystem::path(FUSE_SOURCE_DIR) / "assets" / "compute";
    ScratchFolder scratch;
    int kernels = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // Subfolders are searched too. Anything that is not a regular .comp file is passed over.
        if (!entry.is_regular_file() || entry.path().extension() != ".comp")
            continue;
        const std::string name = std::filesystem::relative(entry.path(), root).string();
        std::ifstream in(entry.path());
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const ComputeShaderSource source = ComputeShaderSource::Parse(text, name);
        for (const ComputeShaderSource::Kernel& kernel : source.Kernels()) {
            std::string log;
            EXPECT_TRUE(Validates(kernel, scratch.Path(), log)) << name << ", kernel " << kernel.name << ":\n"
                                                                << log;
            ++kernels;
        }
    }
    // An empty folder would otherwise pass without a single kernel having been checked.
    EXPECT_GT(kernels, 0);
}

// The counterpart to the test above: it shows that the validator does reject bad code, so that its
// approval means something.
TEST(ComputeAssets, GlslangValidatorRefusesAKernelThatDoesNotCompile) {
    ScratchFolder scratch;
    const std::string text =
        "#version 310 es\n"
        "#pragma kernel Good\n"
        "layout(local_size_x = 1) in;\n"
        "void main() {}\n"
        "#pragma kernel Bad\n"
        "layout(local_size_x = 1) in;\n"
        "void main() { undeclared = 1; }\n";
    const ComputeShaderSource source = ComputeShaderSource::Parse(text, "inline");
    std::string log;
    EXPECT_TRUE(Validates(source.Kernels()[0], scratch.Path(), log)) << log;
    EXPECT_FALSE(Validates(source.Kernels()[1], scratch.Path(), log));
    // The error is reported at the file's own line.
    EXPECT_NE(log.find(":7:"), std::string::npos) << log;
}

}  // namespace
}  // namespace engine
