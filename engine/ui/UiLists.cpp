/*
 * Holds the shared lists of interface components, each created on first use with room reserved.
 * The pointers do not own anything, so components leave their list on disable and again on
 * destruction.
 */
#include "engine/ui/detail/UiLists.h"

#include "engine/core/EnabledList.h"

namespace engine {

std::vector<Image*>& UiLists::Images() {
    static std::vector<Image*> list = ReservedList<Image>(256);
    return list;
}

std::vector<Text*>& UiLists::Texts() {
    static std::vector<Text*> list = ReservedList<Text>(256);
    return list;
}

std::vector<Button*>& UiLists::Buttons() {
    static std::vector<Button*> list = ReservedList<Button>(64);
    return list;
}

std::vector<RectTransform*>& UiLists::RectTransforms() {
    static std::vector<RectTransform*> list = ReservedList<RectTransform>(512);
    return list;
}

}  // namespace engine
