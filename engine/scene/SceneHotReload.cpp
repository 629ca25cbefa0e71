/*
 * Reloads the running scene when its files change and shows failures on screen. Update is meant to
 * be called regularly: it reports shader compile errors, polls the watcher, and on a change drops
 * the cached materials and shaders and has the SceneManager reload. If that fails, the error is
 * logged and drawn over the scene that keeps running. The overlay consists of ordinary objects in
 * the active scene, reused until a reload succeeds.
 */
#include "engine/scene/SceneHotReload.h"

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

constexpr int ErrorOverlayOrder = 32000;  // over every canvas of the game
constexpr float ErrorFontSize = 22.0f;
constexpr size_t ErrorLineLength = 52;  // characters that fit the reference width at that size
constexpr float ErrorLineHeight = 1.25f;

/// Breaks a long message at spaces (or anywhere in a longer word) into lines that fit the box.
std::string Wrapped(const std::string& text) {
    std::string out;
    size_t column = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find_first_of(" \n", i);
        if (end == std::string::npos)
            end = text.size();
        std::string_view word(text.data() + i, end - i);
        while (!word.empty()) {
            // The 1 is the space before the word: at column 48, a word of 3 just fits (52), while
            // one of 4 moves to the next line.
            if (column > 0 && column + 1 + word.size() > ErrorLineLength) {
                out += '\n';
                column = 0;
            } else if (column > 0) {
                out += ' ';
                ++column;
            }
            // Cuts only words longer than a line: 60 characters at column 0 become 52 here and 8
            // on the next line.
            const size_t take = std::min(word.size(), ErrorLineLength - column);
            out.append(word.substr(0, take));
            column += take;
            word.remove_prefix(take);
        }
        if (end < text.size() && text[end] == '\n') {
            out += '\n';
            column = 0;
        }
        i = end + 1;
    }
    return out;
}

}  // namespace

SceneHotReload::SceneHotReload(SceneManager& scenes, double interval)
    : scenes_(scenes), watcher_(scenes.Assets(), interval), standInsBefore_(Shader::StandIns()) {
    Shader::SetStandIns(true);
}

SceneHotReload::~SceneHotReload() {
    Shader::SetStandIns(standInsBefore_);
}

// Returns true only when the scene was rebuilt. After a failed reload the watcher has already
// stored the new stamps, so the next attempt waits for another file change.
bool SceneHotReload::Update(double now) {
    // First: they come from the frames of the scene that runs now, which a reload below replaces.
    ShowCompileErrors();
    if (!watcher_.Poll(now))
        return false;
    // Materials and shaders are read again too: the rebuilt scene takes what their files say now.
    Material::ForgetLoaded();
    Shader::ForgetFound();
    try {
        scenes_.Reload();
    } catch (const SceneError& error) {
        error_ = error.what();
        Log::Error(std::string("the scene could not be reloaded, the last good one stays: ") + error_);
        ShowError("Scene error: ");
        return false;
    }
    error_.clear();
    // The overlay belonged to the scene just replaced; the next error has to build one in the new
    // scene.
    shown_ = nullptr;
    Log::Write("Reloaded the scene '" + Engine::Current().ActiveScene().Name() + "' from its files");
    return true;
}

void SceneHotReload::ShowCompileErrors() {
    const std::vector<std::string> errors = Shader::TakeCompileErrors();
    if (errors.empty())
        return;
    for (const std::string& error : errors)
        Log::Error("a shader does not compile; what it draws is left out until it is saved again: " + error);
    // Only the first error goes on screen. With three, the text ends in "(2 more in the log)".
    error_ = errors.front();
    if (errors.size() > 1)
        error_ += "\n(" + std::to_string(errors.size() - 1) + " more in the log)";
    ShowError("Shader error: ");
}

void SceneHotReload::ShowError(std::string_view heading) {
    const std::string message = Wrapped(std::string(heading) + error_);
    size_t lines = 1;
    for (char c : message)
        lines += c == '\n' ? 1 : 0;
    // One line gives 22 * 1.25 + 24 = 51.5 and two give 79. The 24 is the label's margin, 12 above
    // and 12 below.
    const float height = ErrorFontSize * ErrorLineHeight * static_cast<float>(lines) + 24.0f;
    Text* text = shown_.Get();
    // Without an overlay, one is built: a canvas, a box along its top edge and the text inside.
    // Otherwise only the size and message change.
    if (text == nullptr) {
        Scene& scene = Engine::Current().ActiveScene();
        SceneObject& root = scene.CreateObject("Scene error");
        Canvas& canvas = root.AddComponent<Canvas>();
        canvas.sortingOrder = ErrorOverlayOrder;
        canvas.scaleMode = Canvas::ScaleMode::ShorterSide;
        SceneObject& box = scene.CreateObject("Box", &root.GetTransform());
        RectTransform& boxRect = box.AddComponent<RectTransform>();
        boxRect.anchorMin = {0.0f, 1.0f};
        boxRect.anchorMax = {1.0f, 1.0f};
        boxRect.pivot = {0.5f, 1.0f};
        box.AddComponent<Image>().color = {0.45f, 0.05f, 0.05f, 0.9f};
        SceneObject& label = scene.CreateObject("Message", &box.GetTransform());
        RectTransform& labelRect = label.AddComponent<RectTransform>();
        labelRect.anchorMin = {0.0f, 0.0f};
        labelRect.anchorMax = {1.0f, 1.0f};
        // Stretched over the box by its anchors, then 24 smaller each way, which leaves 12 on
        // every side.
        labelRect.sizeDelta = {-24.0f, -24.0f};
        text = &label.AddComponent<Text>();
        text->fontSize = ErrorFontSize;
        text->color = Color::White();
        text->alignment = Text::TextAnchor::UpperLeft;
        shown_ = text;
    }
    // The text's parent is the box in both cases, so its height follows the new message when the
    // overlay is reused.
    RectTransform& boxRect = *text->GetTransform().Parent()->Owner().GetComponent<RectTransform>();
    // The box spans the canvas width less 20, so 10 stay free at each side, like the 10 above it.
    boxRect.sizeDelta = {-20.0f, height};
    boxRect.SetAnchoredPosition({0.0f, -10.0f});
    text->text = message;
}

}  // namespace engine
