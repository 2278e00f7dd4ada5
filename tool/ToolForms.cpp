/*
 * Creates the program's windows in two steps, so that main can get the main window on screen
 * before it hands the second step to Application->Run as a callback. A global form pointer has no
 * window behind it until its step has run.
 */
#include "tool/ToolForms.h"

#include "platform/Application.h"
#include "tool/converters/CursorToolWindow.h"
#include "tool/converters/FontLibWindow.h"
#include "tool/converters/GifToolWindow.h"
#include "tool/converters/PictureConverterWindow.h"
#include "tool/converters/WavToolWindow.h"
#include "tool/flashimage/BootloaderWindow.h"
#include "tool/flashimage/CombinerWindow.h"
#include "tool/flashimage/CommandErrorWindow.h"
#include "tool/flashimage/FlashImageBuilderWindow.h"

namespace pixmodo {

using platform::Application;

void CreateMainWindow() {
    // Form1 is created first and so becomes the main window.
    Application->CreateForm(Form1);
}

void CreateToolWindows() {
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
    Application->CreateForm(Form4);
    Application->CreateForm(Form5);
    Application->CreateForm(Form6);
    Application->CreateForm(Form7);
    Application->CreateForm(Form8);
    Application->CreateForm(Form10);
}

// Runs both steps back to back, with no paint of the main window between them.
void CreateToolForms() {
    CreateMainWindow();
    CreateToolWindows();
}

}  // namespace pixmodo
