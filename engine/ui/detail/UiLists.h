#pragma once

#ifndef FUSE_ENGINE_INTERNALS
#error "an engine internal: include the public headers of engine/include/engine/ instead"
#endif

#include <cstdint>
#include <vector>

#include "engine/core/EnabledList.h"

namespace engine {

class Button;
class Canvas;
class Image;
class RectTransform;
class Text;

/// The interface's elements that are enabled on active objects, in the order they were enabled: each
/// joins its list in its enable step and leaves it in its disable step (or when it is destroyed), so
/// that the UI system lays out, draws and hit-tests only these, without walking the canvases' trees.
/// The engine context owns them, like the render lists, with or without a UI system; the static lists
/// are the current context's (a spare set that no system reads when no context lives). Main thread only.
class UiLists {
public:
    UiLists();

    static std::vector<Image*>& Images() { return Current().images_; }
    static std::vector<Text*>& Texts() { return Current().texts_; }
    static std::vector<Button*>& Buttons() { return Current().buttons_; }
    static std::vector<RectTransform*>& RectTransforms() { return Current().rectTransforms_; }
    /// The enabled canvases (Canvas::EnabledCanvases); a change is told with CanvasesChanged.
    static std::vector<Canvas*>& Canvases() { return Current().canvases_; }

    /// Grows whenever an element joins or leaves a list, or a canvas comes or goes: the UI system keeps the
    /// count of its last layout and lays out again before it uses pointers that a step run since may have
    /// destroyed.
    static uint64_t Changes() { return Current().changes_; }
    /// A canvas was enabled, disabled or destroyed: what the elements' canvases are may have changed
    /// although no element did (a new canvas can take the memory of one that went).
    static void CanvasesChanged() { ++Current().changes_; }

    template <class T>
    static void Join(std::vector<T*>& list, T& item) {
        if (JoinList(list, item))
            ++Current().changes_;
    }
    template <class T>
    static void Leave(std::vector<T*>& list, T& item) {
        if (LeaveList(list, item))
            ++Current().changes_;
    }

private:
    static UiLists& Current();

    std::vector<Image*> images_;
    std::vector<Text*> texts_;
    std::vector<Button*> buttons_;
    std::vector<RectTransform*> rectTransforms_;
    std::vector<Canvas*> canvases_;
    uint64_t changes_ = 0;
};

}  // namespace engine
