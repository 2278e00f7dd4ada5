// The hook of the start-up measurement (bench/bench_startup).
#pragma once

namespace platform {

// With the environment variable PIXMODO_QUIT_AFTER_FIRST_PAINT set: once the
// first paint of a window is done, writes the line "first paint" to standard
// output and calls quit. Without the variable it does nothing. Call it once
// the application object exists.
void QuitAfterFirstPaintWhenAsked(void (*quit)());

}  // namespace platform
