#include "engine/scene/SceneJson.h"

#include <fstream>
#include <sstream>

#include "engine/scene/SceneError.h"

namespace engine {

nlohmann::json SceneJson::Parse(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw SceneError(file.string() + ": cannot be read");
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        size_t line = 1;
        size_t column = 1;
        size_t end = std::min(text.size(), error.byte > 0 ? error.byte - 1 : 0);
        for (size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = error.what();
        // nlohmann's text starts with its own id and position; the file position replaces them.
        size_t detail = what.find(": ", what.find("parse error"));
        std::string reason = detail != std::string::npos ? what.substr(detail + 2) : what;
        throw SceneError(file.string() + ":" + std::to_string(line) + ":" + std::to_string(column) +
                         ": malformed JSON: " + reason);
    }
}

}  // namespace engine
