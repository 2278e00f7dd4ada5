#include "tool/ToolForms.h"

#include "platform/Application.h"

namespace pixmodo {

void CreateToolForms() {
    // The windows are added here as they are built.
}

}  // namespace pixmodo
