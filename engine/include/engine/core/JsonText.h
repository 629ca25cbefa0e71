#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

/// The one way data files (scenes, templates, project.json, saved settings) become JSON values.
/// Besides malformed text it refuses what the plain parser lets through or dies on: a number beyond
/// the range of a double (the plain parser throws an error without a position) and nesting deeper
/// than MaxDepth (scene loading walks the tree recursively, and a hand-edited or damaged file could
/// otherwise exhaust the stack).
class JsonText {
public:
    /// Arrays and objects inside one another; 256 leaves room for about 120 levels of child objects.
    static constexpr int MaxDepth = 256;

    /// Where and why a text is not acceptable JSON. Line and column count from 1.
    class Fault : public std::runtime_error {
    public:
        Fault(std::size_t line, std::size_t column, const std::string& reason)
            : std::runtime_error(std::to_string(line) + ":" + std::to_string(column) + ": " + reason),
              line_(line),
              column_(column),
              reason_(reason) {}
        std::size_t Line() const { return line_; }
        std::size_t Column() const { return column_; }
        const std::string& Reason() const { return reason_; }

    private:
        std::size_t line_;
        std::size_t column_;
        std::string reason_;
    };

    /// Throws Fault.
    static nlohmann::json Parse(std::string_view text);
};

}  // namespace engine
