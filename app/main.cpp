// The game executable. Its entry point is SDL's (SDL_main.h): on Android SDL's Java activity calls it.
// Exit status: 0 success, 2 bad options, 3 bad data (app/ExitStatus.h).
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <SDL_main.h>

#include "app/AllocatorTuning.h"
#include "app/Launch.h"

int main(int argc, char* argv[]) {
    // On the desktop nothing of SDL's stands in front of main (SDL2main is empty there), so the program
    // says it is ready itself.
    SDL_SetMainReady();
    AllocatorTuning::Apply();
    return Launch(std::vector<std::string>(argv + 1, argv + argc));
}
