#pragma once
#include "forms/runtime.h"

// Starts the program at its start-up window.
void StartProgram(forms::Runtime& rt);
