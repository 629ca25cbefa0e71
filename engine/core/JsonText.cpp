#include "engine/core/JsonText.h"

#include <optional>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

struct Position {
    std::size_t line = 1;
    std::size_t column = 1;
};

Position PositionOf(std::string_view text, std::size_t offset) {
    Position position;
    for (std::size_t i = 0; i < std::min(offset, text.size()); ++i) {
        if (text[i] == '\n') {
            ++position.line;
            position.column = 1;
        } else {
            ++position.column;
        }
    }
    return position;
}

/// The offset of the first bracket that opens a level beyond MaxDepth. Brackets inside strings do
/// not count; the text need not be valid JSON, the parser judges that afterwards.
std::optional<std::size_t> TooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > JsonText::MaxDepth)
                return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

/// nlohmann's DOM builder, except that a fault keeps its position: the library reports a number
/// overflow as an out_of_range error that has none.
class Builder : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    explicit Builder(nlohmann::json& result) : json_sax_dom_parser(result, false) {}

    template <class Exception>
    bool parse_error(std::size_t offset, const std::string& token, const Exception& error) {
        // A syntax error points at the character that broke it; a number out of range at the number.
        const bool wholeToken = std::is_same_v<Exception, nlohmann::detail::out_of_range>;
        offset_ = wholeToken && offset >= token.size() ? offset - token.size() + 1 : offset;
        std::string what = error.what();
        // The library's text starts with its own id and position: "[json.exception.parse_error.101]
        // parse error at line 1, column 2: ...".
        std::size_t detail = what.find(": ", what.find("] "));
        reason_ = detail != std::string::npos ? what.substr(detail + 2) : what;
        if (std::size_t id = reason_.find("] "); reason_.starts_with("[") && id != std::string::npos)
            reason_ = reason_.substr(id + 2);
        failed_ = true;
        return false;
    }

    bool Failed() const { return failed_; }
    std::size_t Offset() const { return offset_; }
    const std::string& Reason() const { return reason_; }

private:
    bool failed_ = false;
    std::size_t offset_ = 0;
    std::string reason_;
};

}  // namespace

nlohmann::json JsonText::Parse(std::string_view text) {
    if (std::optional<std::size_t> deep = TooDeep(text)) {
        Position at = PositionOf(text, *deep);
        throw Fault(at.line, at.column,
                    "nested deeper than " + std::to_string(MaxDepth) + " levels of arrays and objects");
    }
    nlohmann::json json;
    Builder builder(json);
    nlohmann::json::sax_parse(text, &builder);
    if (builder.Failed()) {
        // The library counts the offset past the offending character.
        Position at = PositionOf(text, builder.Offset() > 0 ? builder.Offset() - 1 : 0);
        throw Fault(at.line, at.column, builder.Reason());
    }
    return json;
}

}  // namespace engine
