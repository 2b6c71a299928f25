#pragma once
// The help window, the completion dialog and the records and about window close through
// a "Close" label of one look.
#include "forms/control.h"

inline void CloseLabelLook(forms::Label& label) {
  label.text("Close").color(0x00E0E0E0).withFont({"Verdana", 20.25f, true, true, true});
  label.withPointer("cursor_close", 16, 16);
}
