#include "tool/ToolForms.h"

#include "platform/Application.h"
#include "tool/converters/Unit1.h"
#include "tool/converters/Unit3.h"
#include "tool/converters/Unit4.h"
#include "tool/converters/Unit6.h"
#include "tool/converters/Unit7.h"
#include "tool/flashimage/Unit10.h"
#include "tool/flashimage/Unit2.h"
#include "tool/flashimage/Unit5.h"
#include "tool/flashimage/Unit8.h"

namespace pixmodo {

void CreateToolForms() {
    using platform::Application;
    // Form1 is created first and so becomes the main window.
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
    Application->CreateForm(Form4);
    Application->CreateForm(Form5);
    Application->CreateForm(Form6);
    Application->CreateForm(Form7);
    Application->CreateForm(Form8);
    Application->CreateForm(Form10);
}

}  // namespace pixmodo
