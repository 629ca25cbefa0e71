#pragma once

namespace engine {

/// How a force given to a rigid body acts.
enum class ForceMode {
    /// Over the next physics step, divided by the mass (a force in newtons).
    Force,
    /// Over the next physics step, mass ignored.
    Acceleration,
    /// At once, divided by the mass: a change of momentum.
    Impulse,
    /// At once, mass ignored: pushes and knockback that move light and heavy bodies alike.
    VelocityChange,
};

}  // namespace engine
