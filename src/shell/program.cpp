/*
 * Shows the menu window first, with a Runtime::Dispatch guard held for the call.
 */
#include "shell/program.h"

#include "shell/form2.h"

void StartProgram(forms::Runtime& rt) {
  forms::Runtime::Dispatch guard(rt);
  rt.get<Form2>().Show();
}
