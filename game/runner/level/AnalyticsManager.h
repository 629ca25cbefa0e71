#pragma once

#include "engine/core/Component.h"

namespace game {

/// Stands in the level scene for the publisher's analytics service; it has no behaviour of its own
/// (the engine's Analytics service takes the reports).
class AnalyticsManager : public engine::Component {};

}  // namespace game
