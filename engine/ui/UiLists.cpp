#include "engine/ui/detail/UiLists.h"

namespace engine {

namespace {

// Reserved once, so that elements coming and going in a steady frame do not allocate.
template <class T>
std::vector<T*> Reserved(size_t capacity) {
    std::vector<T*> list;
    list.reserve(capacity);
    return list;
}

}  // namespace

std::vector<Image*>& UiLists::Images() {
    static std::vector<Image*> list = Reserved<Image>(256);
    return list;
}

std::vector<Text*>& UiLists::Texts() {
    static std::vector<Text*> list = Reserved<Text>(256);
    return list;
}

std::vector<Button*>& UiLists::Buttons() {
    static std::vector<Button*> list = Reserved<Button>(64);
    return list;
}

std::vector<RectTransform*>& UiLists::RectTransforms() {
    static std::vector<RectTransform*> list = Reserved<RectTransform>(512);
    return list;
}

}  // namespace engine
