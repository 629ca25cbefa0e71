#include "engine/compute/ComputeShaderSource.h"

#include <cctype>
#include <optional>

#include "engine/render/ShaderError.h"

namespace engine {

namespace {

constexpr std::string_view RequiredVersion = "#version 310 es";

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}
bool IsIdentifierStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}
bool IsIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

/// Removes `word` and the blanks after it from the front of `text`, if `text` starts with it.
/// A whole word must be followed by a blank or the end ("kernelX" is not "kernel").
bool Consume(std::string_view& text, std::string_view word, bool wholeWord) {
    if (text.substr(0, word.size()) != word)
        return false;
    if (wholeWord && text.size() > word.size() && !IsSpace(text[word.size()]))
        return false;
    text.remove_prefix(word.size());
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    return true;
}

[[noreturn]] void Fail(std::string_view assetName, int line, std::string_view why) {
    throw ShaderError(std::string(assetName) + ":" + std::to_string(line) + ": " + std::string(why));
}

/// The kernel name of a `#pragma kernel Name` line; nothing for any other line. A malformed
/// kernel line throws, since silently compiling it into the previous kernel would hide the fault.
std::optional<std::string_view> KernelPragma(std::string_view line, std::string_view assetName, int number) {
    std::string_view rest = Trim(line);
    if (!Consume(rest, "#", false) || !Consume(rest, "pragma", true) || !Consume(rest, "kernel", true)) {
        return std::nullopt;
    }
    size_t end = 0;
    if (rest.empty() || !IsIdentifierStart(rest.front()))
        Fail(assetName, number, "#pragma kernel needs a name");
    while (end < rest.size() && IsIdentifierChar(rest[end]))
        ++end;
    std::string_view name = rest.substr(0, end);
    std::string_view trailing = Trim(rest.substr(end));
    if (!trailing.empty() && trailing.substr(0, 2) != "//") {
        Fail(assetName, number, "unexpected text after the kernel name: " + std::string(trailing));
    }
    return name;
}

}  // namespace

ComputeShaderSource ComputeShaderSource::Parse(std::string_view text, std::string_view assetName) {
    std::vector<std::string_view> lines;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }

    // GLSL allows only comments and blanks before #version; block comments there are not worth
    // supporting in an asset format of our own.
    bool versionSeen = false;
    for (size_t i = 0; i < lines.size() && !versionSeen; ++i) {
        std::string_view line = Trim(lines[i]);
        if (line.empty() || line.substr(0, 2) == "//")
            continue;
        if (line != RequiredVersion) {
            Fail(assetName, static_cast<int>(i) + 1,
                 "a compute shader starts with \"" + std::string(RequiredVersion) + "\"");
        }
        versionSeen = true;
    }
    if (!versionSeen)
        Fail(assetName, 1, "a compute shader starts with \"" + std::string(RequiredVersion) + "\"");

    // owner[i]: -1 for the prelude, -2 for a pragma line, else the kernel the line belongs to.
    std::vector<int> owner(lines.size(), -1);
    ComputeShaderSource result;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        if (std::optional<std::string_view> name = KernelPragma(lines[i], assetName, number)) {
            for (const Kernel& kernel : result.kernels_) {
                if (kernel.name == *name) {
                    Fail(assetName, number,
                         "kernel " + std::string(*name) + " is declared twice (first at line " +
                             std::to_string(kernel.line) + ")");
                }
            }
            result.kernels_.push_back(Kernel{std::string(*name), {}, number});
            owner[i] = -2;
        } else {
            owner[i] = static_cast<int>(result.kernels_.size()) - 1;
        }
    }
    if (result.kernels_.empty())
        Fail(assetName, 1, "no #pragma kernel in the file");

    for (size_t k = 0; k < result.kernels_.size(); ++k) {
        std::string& source = result.kernels_[k].source;
        source.reserve(text.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            if (owner[i] == -1 || owner[i] == static_cast<int>(k))
                source.append(lines[i]);
            if (i + 1 < lines.size())
                source.push_back('\n');
        }
    }
    return result;
}

}  // namespace engine
