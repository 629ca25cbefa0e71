// Built only by the test GameCannotIncludeEngineDetailHeaders, which expects this build to fail: game
// code that reaches for an engine internal stops at the header's #error.
#include "engine/physics/detail/RecordMap.h"

int main() {
    return 0;
}
