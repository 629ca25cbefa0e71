package org.fuserunner.game;

import android.graphics.Insets;
import android.os.Build;
import android.os.Bundle;
import android.view.DisplayCutout;
import android.view.WindowInsets;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's, with SDL2 linked into libmain.so (the game's CMake target game_app), so
 * that is the one library to load. The back key goes to the game (the native side sets
 * SDL_ANDROID_TRAP_BACK_BUTTON when its events start), which leaves a level for the title and, on
 * the title, ends the game; SDL then finishes the activity.
 *
 * SDL 2.26 reports no safe area, so the window's insets are read here, whenever they change, and
 * handed to the game (app/Platform.cpp), which keeps its interface out of them.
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

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        getWindow().getDecorView().setOnApplyWindowInsetsListener((view, insets) -> {
            reportSafeInsets(insets);
            return view.onApplyWindowInsets(insets);
        });
    }

    /** Each side's largest of the system bars', the display cutout's and the system gestures' insets. */
    private static void reportSafeInsets(WindowInsets insets) {
        int left = insets.getSystemWindowInsetLeft();
        int top = insets.getSystemWindowInsetTop();
        int right = insets.getSystemWindowInsetRight();
        int bottom = insets.getSystemWindowInsetBottom();
        if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.P) {
            DisplayCutout cutout = insets.getDisplayCutout();
            if (cutout != null) {
                left = Math.max(left, cutout.getSafeInsetLeft());
                top = Math.max(top, cutout.getSafeInsetTop());
                right = Math.max(right, cutout.getSafeInsetRight());
                bottom = Math.max(bottom, cutout.getSafeInsetBottom());
            }
        }
        if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.Q) {
            Insets gestures = insets.getMandatorySystemGestureInsets();
            left = Math.max(left, gestures.left);
            top = Math.max(top, gestures.top);
            right = Math.max(right, gestures.right);
            bottom = Math.max(bottom, gestures.bottom);
        }
        try {
            nativeSetSafeInsets(left, top, right, bottom);
        } catch (UnsatisfiedLinkError notLoaded) {
            // libmain.so did not load: SDLActivity shows its own error and the game never starts.
        }
    }

    private static native void nativeSetSafeInsets(int left, int top, int right, int bottom);
}
