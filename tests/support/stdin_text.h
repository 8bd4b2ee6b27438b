// Feeds a text to the test process's own standard input, for unit tests of
// routines that read it directly (the level dialogue, the board editor).
#pragma once

#include <string>

// Standard input reads the given bytes and then reaches end of input; any
// input left over from an earlier call is dropped.
void setStdinText(const std::string& text);
