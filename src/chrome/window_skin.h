#pragma once
// Every window is frameless and takes the outline of its background picture; a strip
// of picture along its top drags it.
#include "forms/form.h"

// Builds the outline from the window's background picture less its white pixels and
// sets it on the window, and names the panels of its art; the first step of every
// window's load.
void ApplyWindowShape(forms::Form& form);

// The body of the drag strips' mouse-move handlers: the left button alone hands the
// move over to the window system.
void DragWindow(forms::Form& form, int button);
