#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A compute shader asset split into its kernels, without GL. The asset is one GLSL ES 3.10 file:
///
///     #version 310 es
///     ...prelude shared by every kernel: records, buffers, parameters, functions...
///     #pragma kernel Init
///     layout(local_size_x = 64) in;
///     void main() { ... }
///     #pragma kernel Update
///     ...
///
/// Kernels are numbered in the order of their `#pragma kernel` lines. Each kernel's source is the
/// prelude and its own section; every other line is blanked rather than dropped, so that the
/// compiler's line numbers are the file's. A format fault throws ShaderError naming the line.
class ComputeShaderSource {
public:
    struct Kernel {
        std::string name;
        /// The complete GLSL source of this kernel, ready for glShaderSource or glslangValidator.
        std::string source;
        /// The file line of its `#pragma kernel`, 1-based.
        int line = 0;
    };

    /// `assetName` only labels error messages.
    static ComputeShaderSource Parse(std::string_view text, std::string_view assetName);

    const std::vector<Kernel>& Kernels() const { return kernels_; }

private:
    std::vector<Kernel> kernels_;
};

}  // namespace engine
