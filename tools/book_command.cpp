// book FILE FEN: the position's book key and its entries in a Polyglot
// book, in the book's order, with each move's share of the weights.
#include <cstdio>
#include <cstdint>

#include "game/book.h"
#include "tools/tool.h"

int bookCommand(int argc, char** argv) {
  if (argc != 2) return usage("book FILE FEN");
  if (!setUpPosition(argv[1])) return 1;
  const BookError e = openBook(argv[0]);
  if (e != BookError::NONE) {
    std::fprintf(stderr, "velmora-tool: book %s %s\n", argv[0], bookErrorText(e, false));
    return 1;
  }
  const std::vector<BookLine> lines = bookLines();
  long long total = 0;
  for (const BookLine& l : lines) total += l.weight;
  std::printf("key %016llx: %d entries\n", static_cast<unsigned long long>(polyglotKey()),
              static_cast<int>(lines.size()));
  for (const BookLine& l : lines) {
    const double share = total > 0 ? 100.0 * l.weight / total : 0.0;
    char text[6];
    if (l.legal)
      std::printf("%-6s weight %5d  %5.1f%%  learn %u\n", uciMoveText(l.move.from, l.move.to, l.move.promotion, text),
                  l.weight, share, l.learn);
    else
      std::printf("move code %04x (not legal here) weight %5d  learn %u\n", l.code, l.weight, l.learn);
  }
  return 0;
}
