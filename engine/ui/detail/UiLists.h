#pragma once

#ifndef FUSE_ENGINE_INTERNALS
#error "an engine internal: include the public headers of engine/include/engine/ instead"
#endif

#include <cstdint>
#include <vector>

#include "engine/core/EnabledList.h"

namespace engine {

class Button;
class Image;
class RectTransform;
class Text;

/// The interface's elements that are enabled on active objects, in the order they were enabled: each
/// joins its list in its enable step and leaves it in its disable step (or when it is destroyed), so
/// that the UI system lays out, draws and hit-tests only these, without walking the canvases' trees.
/// Process-wide, like the render lists, so that they are right whether or not a UI system exists yet.
/// Main thread only.
class UiLists {
public:
    static std::vector<Image*>& Images();
    static std::vector<Text*>& Texts();
    static std::vector<Button*>& Buttons();
    static std::vector<RectTransform*>& RectTransforms();

    /// Grows whenever an element joins or leaves a list, or a canvas comes or goes: the UI system keeps the
    /// count of its last layout and lays out again before it uses pointers that a step run since may have
    /// destroyed.
    static uint64_t Changes() { return changes_; }
    /// A canvas was enabled, disabled or destroyed: what the elements' canvases are may have changed
    /// although no element did (a new canvas can take the memory of one that went).
    static void CanvasesChanged() { ++changes_; }

    template <class T>
    static void Join(std::vector<T*>& list, T& item) {
        if (JoinList(list, item))
            ++changes_;
    }
    template <class T>
    static void Leave(std::vector<T*>& list, T& item) {
        if (LeaveList(list, item))
            ++changes_;
    }

private:
    static inline uint64_t changes_ = 0;
};

}  // namespace engine
