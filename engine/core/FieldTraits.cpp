/*
 * Converts JSON values to numbers, rotations and colours with strict checks, and writes rotations
 * back. The FieldTraits readers go through the detail helpers, which reject a wrong type or range
 * by throwing a FieldError that names what was expected and what was found. PathOf goes the other
 * way, from an object to the path text that identifies it.
 */
#include "engine/core/FieldTraits.h"

#include <cmath>
#include <limits>

#include "engine/core/Mathf.h"

namespace engine {

namespace detail {

// Feeds the error texts: numbers and strings are given in full, arrays by their length, objects by
// kind alone.
std::string DescribeJson(const nlohmann::json& json) {
    switch (json.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return "the number " + json.dump();
        case nlohmann::json::value_t::string:
            return "the string " + json.dump();
        case nlohmann::json::value_t::array:
            return "an array of " + std::to_string(json.size());
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "an unreadable value";
    }
}

// Does not return, so callers go on as if their check had held. A typical text is: expected a
// number, found the string "abc".
void ThrowExpected(std::string_view expected, const nlohmann::json& json) {
    throw FieldError("expected " + std::string(expected) + ", found " + DescribeJson(json));
}

float ReadFloat(const nlohmann::json& json) {
    if (!json.is_number())
        ThrowExpected("a number", json);
    double number = json.get<double>();
    // Beyond float range the narrowing would give infinity, which no field means.
    if (!std::isfinite(number) || std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max()))
        ThrowExpected("a number within the range of a float (about 3.4e38)", json);
    return static_cast<float>(number);
}

// Finds the scene object behind a scene object, transform or component. A null pointer fails all
// three casts, as does an unrelated type, and both give an empty string.
std::string PathOf(const Object* object) {
    const SceneObject* owner = nullptr;
    if (auto* sceneObject = dynamic_cast<const SceneObject*>(object)) {
        owner = sceneObject;
    } else if (auto* transform = dynamic_cast<const Transform*>(object)) {
        owner = &transform->Owner();
    } else if (auto* component = dynamic_cast<const Component*>(object)) {
        owner = &component->Owner();
    }
    if (owner == nullptr)
        return {};
    return owner->IsTemplate() ? "template:" + owner->UniquePath() : owner->UniquePath();
}

// Takes 3 and 3.0 but not 3.5. The range is checked in double before the conversion, so a huge
// unsigned number cannot wrap into range; the int32 and uint32 limits used below are exact in
// double.
int64_t ReadInteger(const nlohmann::json& json, int64_t min, int64_t max) {
    if (!json.is_number())
        detail::ThrowExpected("a whole number", json);
    double number = json.get<double>();
    if (json.is_number_float() && std::floor(number) != number)
        detail::ThrowExpected("a whole number", json);
    if (number < static_cast<double>(min) || number > static_cast<double>(max)) {
        detail::ThrowExpected("a whole number from " + std::to_string(min) + " to " + std::to_string(max),
                              json);
    }
    return json.is_number_float() ? static_cast<int64_t>(number) : json.get<int64_t>();
}

}  // namespace detail

namespace {

// Maps two hex digits to the range 0 to 1: "80" is 128, about 0.502. The caller checks the digits
// first, as std::stoi would not raise a FieldError for bad ones.
float HexByte(std::string_view text, size_t at) {
    return static_cast<float>(std::stoi(std::string(text.substr(at, 2)), nullptr, 16)) / 255.0f;
}
}  // namespace

void FieldTraits<int32_t>::Read(int32_t& value, const nlohmann::json& json, FieldReader&) {
    value = static_cast<int32_t>(
        detail::ReadInteger(json, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void FieldTraits<uint32_t>::Read(uint32_t& value, const nlohmann::json& json, FieldReader&) {
    value = static_cast<uint32_t>(detail::ReadInteger(json, 0, std::numeric_limits<uint32_t>::max()));
}

// Four numbers are a quaternion, scaled to length one, so [0, 0, 0, 2] gives the identity; three
// are Euler angles.
void FieldTraits<glm::quat>::Read(glm::quat& value, const nlohmann::json& json, FieldReader&) {
    if (json.is_array() && json.size() == 4) {
        glm::vec4 q = detail::ReadVector<4>(json);
        // A quaternion of length zero (or one too long for a float) is no rotation: normalising it
        // would give NaN everywhere.
        float length = glm::length(q);
        // Written as "not greater" so that a NaN length fails too. Parts near 1e30 are valid
        // floats, yet their squares overflow to infinity.
        if (!(length > 0.0f) || !std::isfinite(length))
            detail::ThrowExpected("a quaternion [x, y, z, w] of non-zero, finite length", json);
        // The glm constructor takes w first, while the JSON has it last.
        value = glm::normalize(glm::quat(q.w, q.x, q.y, q.z));
        return;
    }
    if (!json.is_array() || json.size() != 3) {
        detail::ThrowExpected("Euler angles [x, y, z] or a quaternion [x, y, z, w]", json);
    }
    value = Mathf::EulerToQuat(detail::ReadVector<3>(json));
}

// Written as three Euler angles, which Read tells from a quaternion by the array's length.
nlohmann::json FieldTraits<glm::quat>::Write(const glm::quat& value) {
    glm::vec3 euler = Mathf::QuatToEuler(value);
    return {euler.x, euler.y, euler.z};
}

void FieldTraits<Color>::Read(Color& value, const nlohmann::json& json, FieldReader&) {
    if (json.is_string()) {
        const std::string& text = json.get_ref<const std::string&>();
        // Seven characters are # and three pairs; nine add an alpha pair. "#ff8000" gives 1, about
        // 0.502, 0 and alpha 1.
        bool hex = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                   text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!hex)
            detail::ThrowExpected("a colour \"#rrggbb\" or \"#rrggbbaa\"", json);
        value = {HexByte(text, 1), HexByte(text, 3), HexByte(text, 5),
                 text.size() == 9 ? HexByte(text, 7) : 1.0f};
        return;
    }
    if (!json.is_array() || (json.size() != 3 && json.size() != 4)) {
        detail::ThrowExpected("a colour [r, g, b], [r, g, b, a] or \"#rrggbb\"", json);
    }
    // Array parts are not clamped: values outside 0 to 1 are kept as they are.
    value.r = detail::ReadFloat(json[0]);
    value.g = detail::ReadFloat(json[1]);
    value.b = detail::ReadFloat(json[2]);
    value.a = json.size() == 4 ? detail::ReadFloat(json[3]) : 1.0f;
}

}  // namespace engine
