#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

// The engine context's lists of enabled components (renderers, cameras, interface elements, canvases):
// each component joins its list in its enable step and leaves it in its disable step or when it is
// destroyed, so that its system walks only what is live.

/// An empty list with room for `capacity`, made once, so that components coming and going in a
/// steady frame do not allocate.
template <class T>
std::vector<T*> ReservedList(size_t capacity) {
    std::vector<T*> list;
    list.reserve(capacity);
    return list;
}

/// Adds `item` at the end unless it is in the list already; true when it was added.
template <class T>
bool JoinList(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) != list.end())
        return false;
    list.push_back(&item);
    return true;
}

/// Removes `item`, keeping the order of the others; true when it was in the list.
template <class T>
bool LeaveList(std::vector<T*>& list, T& item) {
    return std::erase(list, &item) > 0;
}

}  // namespace engine
