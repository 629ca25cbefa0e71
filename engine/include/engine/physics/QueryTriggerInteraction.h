#pragma once

namespace engine {

/// Whether a ray cast or an overlap query reports trigger volumes.
enum class QueryTriggerInteraction {
    Ignore,
    Collide,
};

}  // namespace engine
