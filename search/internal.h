// Helpers shared by the search's own sources.
#pragma once

// Picks the list's highest remaining orderScore (the earliest of equal ones),
// marks it taken and returns its index; -1 when the list is exhausted.
int pickNextMove(int first, int last, int& pickScore);

// Row `ply` of the principal variation becomes (from, to) followed by row
// ply + 1 up to and including its end pair.
void updatePvRow(int ply, int from, int to);
