// The windows of Pixmodo_Tool, created once at start in their fixed order.
#pragma once

namespace pixmodo {

// Creates Form1 (the main window) to Form8, then Form10.
void CreateToolForms();

}  // namespace pixmodo
