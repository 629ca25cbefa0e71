#include "engine/EngineTypes.h"

namespace engine {

void RegisterEngineTypes() {}

}  // namespace engine
