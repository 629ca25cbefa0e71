// A sample that scripts/check-platform must refuse: game code including a desktop header.
#pragma once
#include <X11/Xlib.h>
