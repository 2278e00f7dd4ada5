// The windows of Pixmodo_Tool, created once at start in their fixed order.
#pragma once

namespace pixmodo {

// Creates Form1, the main window.
void CreateMainWindow();
// Creates the tool windows Form2 to Form8, then Form10 (after Form1).
void CreateToolWindows();
// Both, in that order.
void CreateToolForms();

}  // namespace pixmodo
