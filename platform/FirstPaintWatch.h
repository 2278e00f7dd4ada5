// What a program does once its first window has been painted: work left for
// after the first paint, and the hook of the start-up measurement
// (bench/bench_startup).
#pragma once

#include <functional>

namespace platform {

// Runs work once, right after the first paint of any window has finished
// (queued, so the paint is on the screen first). Works run in the order they
// were given. Call it once the application object exists.
void AfterFirstPaint(std::function<void()> work);

// With the environment variable PIXMODO_QUIT_AFTER_FIRST_PAINT set: writes
// the line "first paint" to standard output once the first paint is done,
// then, once every work given to AfterFirstPaint before this call has run,
// the line "ready", and calls quit. Without the variable it does nothing.
void ReportStartupWhenAsked(std::function<void()> quit);

}  // namespace platform
