// see FEN MOVE: the static exchange value of a capture for the side to move.
#include <cstdio>
#include <cstring>

#include "movegen/movegen.h"
#include "tools/tool.h"

static int squareFromText(const char* t) {
  if (t[0] < 'a' || t[0] > 'h' || t[1] < '1' || t[1] > '8') return 0;
  return (t[0] - 'a' + 1) + 10 * (t[1] - '1' + 2);
}

int seeCommand(int argc, char** argv) {
  if (argc != 2 || std::strlen(argv[1]) < 4) return usage("see FEN MOVE   (MOVE like e2e4)");
  const int from = squareFromText(argv[1]), to = squareFromText(argv[1] + 2);
  if (from == 0 || to == 0) return usage("see FEN MOVE   (MOVE like e2e4)");
  if (!setUpPosition(argv[0])) return 1;
  std::printf("see %d\n", staticExchange(from, to));
  return 0;
}
