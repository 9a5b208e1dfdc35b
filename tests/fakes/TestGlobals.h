#pragma once

// Puts every program-wide singleton back to its state at program start.
void ResetGlobals();
