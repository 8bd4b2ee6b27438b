// Long legal games for end-to-end tests.
#pragma once

#include <string>
#include <vector>

// A legal game of the given number of plies from the start position: the
// knights g1-h3 and b8-a6 shuffle back and forth, and every 98 plies each side
// pushes a pawn (15 pushes each), so the fifty-move rule never ends it. Up to
// 1470 plies.
std::vector<std::string> shufflingGame(int plies);
