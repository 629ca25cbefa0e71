// A sample that scripts/check-platform must refuse: game code reading a desktop variable.
#include <cstdlib>

const char* SaveFolder() {
    return std::getenv("HOME");
}
