package org.fuserunner.game;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's, with SDL2 linked into libmain.so (the game's CMake target game_app), so
 * that is the one library to load. The back key goes to the game (the native side sets
 * SDL_ANDROID_TRAP_BACK_BUTTON when its events start), which leaves a level for the title and, on
 * the title, ends the game; SDL then finishes the activity.
 */
public class GameActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"main"};
    }

    @Override
    protected String[] getArguments() {
        return new String[0];
    }
}
