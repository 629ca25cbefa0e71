#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// The values the runner's components share without holding references to one another. Static for
/// the whole process: a reload of the level scene keeps every value. The level number and the gem
/// total are also kept in the saved settings under "level" and "gems" (the level controller loads
/// and stores them).
class DataManager {
public:
    /// The player holds the screen during a running level.
    static inline bool isMouseDown = false;
    /// The gem total shown by the gem counter.
    static inline int32_t gemsInHand = 10;
    /// The level number, counting from 0; the labels show it plus 1.
    static inline int32_t level = 0;
    /// The body whose progress along the track the bonus bars compare with their own.
    static inline engine::Ref<engine::SceneObject> playerBody;
    /// The value of the bonus bar reached last; multiplies a won level's gems. Never reset.
    static inline int32_t bonusMultiplyValue = 0;
    /// First-load flag; nothing reads it.
    static inline bool isLoadingFistTime = true;

    static void Describe(engine::TypeBuilder<DataManager>& type);
};

}  // namespace game
