/*
 * Registers PathObject with the TypeRegistry under the name "PathObject".
 */
#include "engine/path/PathTypes.h"

#include "engine/core/TypeBuilder.h"
#include "engine/path/PathObject.h"

namespace engine {

void RegisterPathTypes() {
    TypeRegistry::Register<PathObject>("PathObject");
}

}  // namespace engine
