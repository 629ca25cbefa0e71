#pragma once

// OpenGL ES 3.1, the API every GL call of the engine, the game and the tests is made in. The entry
// points are the driver's own exports: libGLESv2 on the desktop (glvnd dispatches them to the current
// context, a window's or the headless one's), libGLESv3 on Android. Nothing of desktop OpenGL is
// declared here, so a desktop-only call or enum does not compile. An extension's entry point, when one
// is needed, is asked of the context's loader (SDL_GL_GetProcAddress, eglGetProcAddress) by the piece
// that uses it.
#include <GLES3/gl31.h>
