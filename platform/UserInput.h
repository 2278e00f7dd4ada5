// What the user is doing with the pointer and the keyboard at this moment,
// for code that moves the keyboard focus on its own and must not take it
// from the user.
#pragma once

namespace platform {

// A press is under way: a pointer button is held down, a button or box is
// held down by its key, or a menu or drop-down list is open. A window that
// comes up now (a message box) would take the press's release.
bool UserIsPressing();

// The user holds the focus where it is: a press is under way, or the focus
// came where it is by the user's Tab or Shift+Tab. A push button that loses
// the focus between press and release does not click, and a keyboard user
// would lose their place.
bool UserHoldsTheFocus();

// Layer internals: starts watching the application's input (done once, when
// the application is created).
void WatchUserInput();

}  // namespace platform
