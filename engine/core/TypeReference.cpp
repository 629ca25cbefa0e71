/*
 * Builds a Markdown reference of the registered types, one section per type with a table of its
 * fields. TypeReferenceMarkdown walks the registry in name order, makes a sample of each component
 * type and reads the defaults out of it through the fields' write functions. Value turns each
 * default into text and Cell then makes that text fit a table cell, while StepList and Kind word
 * the flags. The result is only returned as a string; nothing here writes a file.
 */
#include "engine/core/TypeReference.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {

// Names follow the order of the table below, not of the bits: StepPhysics | StepStart gives
// "start, physics", and 0 gives "none".
std::string StepList(uint8_t steps) {
    std::string list;
    const std::pair<uint8_t, const char*> names[] = {
        {StepStart, "start"}, {StepUpdate, "frame"}, {StepLateUpdate, "late"}, {StepPhysics, "physics"}};
    for (const auto& [bit, name] : names) {
        if ((steps & bit) == 0)
            continue;
        list += list.empty() ? "" : ", ";
        list += name;
    }
    return list.empty() ? "none" : list;
}

/// A table cell: the value as compact JSON, with the characters that would end the cell escaped.
std::string Cell(const std::string& text) {
    std::string cell;
    for (char c : text) {
        if (c == '|')
            cell += "\\|";
        else if (c == '\n')
            cell += ' ';
        else
            cell += c;
    }
    return cell;
}

/// Compact JSON with floats in their shortest form as floats (0.97, not 0.9700000286102295).
std::string Value(const nlohmann::json& value) {
    // JSON holds floats as doubles, so a float 0.1 would dump with its rounding tail; narrowing it
    // back first lets to_chars find the short form. A whole float such as 1.0 prints as "1".
    if (value.is_number_float()) {
        char text[32];
        auto [end, error] = std::to_chars(text, text + sizeof text, static_cast<float>(value.get<double>()));
        return error == std::errc() ? std::string(text, end) : value.dump();
    }
    // Arrays and objects are walked by hand instead of dumped, so that floats nested in them get
    // the short form too. A size above 1 means something already follows the opening bracket, so a
    // comma is due.
    if (value.is_array()) {
        std::string list = "[";
        for (const nlohmann::json& item : value)
            list += (list.size() > 1 ? ", " : "") + Value(item);
        return list + "]";
    }
    if (value.is_object()) {
        std::string members = "{";
        for (const auto& [key, item] : value.items())
            members += (members.size() > 1 ? ", " : "") + nlohmann::json(key).dump() + ": " + Value(item);
        return members + "}";
    }
    return value.dump();
}

std::string Kind(const FieldInfo& field) {
    // Static is tested first, so it wins when a field has both flags set.
    if (field.isStatic)
        return "static state";
    return field.isState ? "state" : "field";
}

}  // namespace

std::string TypeReferenceMarkdown() {
    std::vector<const TypeInfo*> types = TypeRegistry::All();
    // Sorting by name keeps the text independent of the order the registry lists its types in.
    std::sort(types.begin(), types.end(),
              [](const TypeInfo* a, const TypeInfo* b) { return a->Name() < b->Name(); });
    std::ostringstream out;
    out << "# Component types and their fields\n\n"
           "Made by `game --describe-types docs/components.md` from the type registry; a test makes it\n"
           "again and compares, so it is what the scene loader accepts. A *field* is set by scene and\n"
           "template files (as `\"components\": [{\"type\": \"Name\", \"field\": value}]`); *state* is kept "
           "by\n"
           "the code, dumped by `--dump` and copied with templates, but not read from files; *static state*\n"
           "is shared by the whole process and survives scene loads. Defaults are the values of a newly\n"
           "made component, as JSON.\n";
    for (const TypeInfo* type : types) {
        if (!type->IsRegistered())
            continue;
        out << "\n## " << type->Name() << "\n\n";
        std::unique_ptr<Component> sample;
        if (type->IsComponent()) {
            out << "Component; steps: " << StepList(type->Steps()) << ".\n";
            sample = type->Create();
        } else {
            out << "A plain type whose fields tools read.\n";
        }
        if (type->Fields().empty()) {
            out << "\nNo fields.\n";
            continue;
        }
        out << "\n| name | type | kind | default |\n|---|---|---|---|\n";
        for (const FieldInfo& field : type->Fields()) {
            std::string value = "";
            // A plain type has no sample, so its ordinary fields keep an empty default cell.
            // Static fields need no object and are read even then, with a null pointer passed to
            // write; they show the value at the time of the call.
            if (field.isStatic || sample)
                value = "`" + Cell(Value(field.write(sample.get()))) + "`";
            out << "| " << field.name << " | " << Cell(field.typeName) << " | " << Kind(field) << " | "
                << value << " |\n";
        }
    }
    return out.str();
}

}  // namespace engine
