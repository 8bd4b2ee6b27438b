// The opening book, in the Polyglot format: 16-byte entries (key, move,
// weight, learn; big-endian) sorted by key. The whole file is read once when
// it is named, checked, and kept in memory; a lookup is a binary search on
// the position's book key. A move is drawn by weight from the book's own
// generator (the search's keys never depend on it) and played only if it is
// a legal move of the position.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "game/book.h"
#include "game/notation.h"
#include "search/search.h"

bool ownBook = false;
bool bookSuspended = false;

namespace {

struct RawEntry {
  uint64_t key;
  uint16_t move;
  uint16_t weight;
  uint32_t learn;
};

std::vector<RawEntry> entries;
std::string openPath;

// A book larger than this is refused rather than read into memory (the
// largest books in use hold a few million entries).
constexpr long long BOOK_MAX_BYTES = 256LL << 20;
constexpr int ENTRY_BYTES = 16;

uint64_t bigEndian(const unsigned char* p, int bytes) {
  VELMORA_ASSERT(p != nullptr && bytes >= 1 && bytes <= 8);
  uint64_t v = 0;
  for (int i = 0; i < bytes; i++) v = v << 8 | p[i];
  return v;
}

// The book's generator: splitmix64, one step per draw.
uint64_t generatorState = 0;
bool generatorSeeded = false;
uint64_t nextBookRandom() {
  // Not seeded yet: from the clock, so that games differ.
  if (!generatorSeeded) setBookSeed(static_cast<uint64_t>(clockMs()));
  uint64_t z = (generatorState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Square of the book's numbering (8 * rank + file from a1) on the board.
int boardSquare(int bookSquare) {
  VELMORA_ASSERT(bookSquare >= 0 && bookSquare < 64);
  return 21 + bookSquare % 8 + 10 * (bookSquare / 8);
}
int bookSquare(int sq) {
  VELMORA_ASSERT(sq >= 21 && sq <= 98 && board[sq] != OFFBOARD);
  return 8 * (rankOf(sq) - 1) + fileOf(sq) - 1;
}

}  // namespace

uint64_t polyglotKey() {
  VELMORA_ASSERT(epSquare == 0 || rankOf(epSquare) == (sideToMove == WHITE ? 6 : 3));
  uint64_t key = 0;
  for (int sq = 21; sq <= 98; sq++) {
    const int piece = board[sq];
    if (piece == EMPTY || piece == OFFBOARD) continue;
    const int kind = 2 * ((piece > 0 ? piece : -piece) - 1) + (piece > 0 ? 1 : 0);
    key ^= POLYGLOT_KEYS[64 * kind + bookSquare(sq)];
  }
  const int rights = castlingRights();  // bits K, Q, k, q: the book's order
  for (int bit = 0; bit < 4; bit++)
    if (rights & 1 << bit) key ^= POLYGLOT_KEYS[768 + bit];
  // The en-passant file counts only when a pawn of the side to move stands
  // beside the pawn that has just advanced two squares.
  if (epSquare != 0) {
    const int pushed = epSquare - 10 * sideToMove;
    if (board[pushed - 1] == sideToMove * PAWN || board[pushed + 1] == sideToMove * PAWN)
      key ^= POLYGLOT_KEYS[772 + fileOf(epSquare) - 1];
  }
  if (sideToMove == WHITE) key ^= POLYGLOT_KEYS[780];
  return key;
}

const char* bookErrorText(BookError e, bool spanish) {
  static const char* const texts[][2] = {
      {"", ""},
      {"cannot be opened", "no se puede abrir"},
      {"cannot be read", "no se puede leer"},
      {"holds no entries", "no tiene entradas"},
      {"is not a whole number of 16-byte entries", "no tiene un numero entero de entradas de 16 bytes"},
      {"is not sorted by key", "no esta ordenado por clave"},
      {"is too large", "es demasiado grande"},
      {"does not fit in memory", "no cabe en la memoria"},
  };
  VELMORA_ASSERT(static_cast<size_t>(e) < sizeof texts / sizeof texts[0]);
  return texts[static_cast<int>(e)][spanish ? 1 : 0];
}

BookError openBook(const std::string& path) {
  closeBook();
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return BookError::CANNOT_OPEN;
  if (!S_ISREG(info.st_mode)) return BookError::UNREADABLE;
  if (info.st_size == 0) return BookError::EMPTY;
  if (info.st_size % ENTRY_BYTES != 0) return BookError::SIZE;
  if (info.st_size > BOOK_MAX_BYTES) return BookError::TOO_LARGE;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return BookError::CANNOT_OPEN;
  const size_t count = static_cast<size_t>(info.st_size / ENTRY_BYTES);
  std::vector<RawEntry> read;
  BookError result = BookError::NONE;
  try {
    read.reserve(count);
    unsigned char bytes[ENTRY_BYTES];
    for (size_t i = 0; i < count && result == BookError::NONE; i++) {
      if (std::fread(bytes, 1, ENTRY_BYTES, file) != ENTRY_BYTES) {
        result = BookError::UNREADABLE;
        break;
      }
      const RawEntry e = {bigEndian(bytes, 8), static_cast<uint16_t>(bigEndian(bytes + 8, 2)),
                          static_cast<uint16_t>(bigEndian(bytes + 10, 2)),
                          static_cast<uint32_t>(bigEndian(bytes + 12, 4))};
      if (!read.empty() && e.key < read.back().key) result = BookError::UNSORTED;
      read.push_back(e);
    }
  } catch (const std::bad_alloc&) {
    result = BookError::NO_MEMORY;
  }
  std::fclose(file);
  if (result != BookError::NONE) return result;
  entries.swap(read);
  openPath = path;
  return BookError::NONE;
}

void closeBook() {
  std::vector<RawEntry>().swap(entries);
  openPath.clear();
}

const std::string& bookPath() { return openPath; }

void setBookSeed(uint64_t seed) {
  generatorState = seed;
  generatorSeeded = true;
}

// The move a book code names in the position: from and to squares, a
// promotion (1 knight .. 4 queen), castling written as the king taking its
// own rook; false when it is no legal move here.
static bool legalBookMove(int code, const std::vector<Move>& legal, Move& out) {
  VELMORA_ASSERT(code >= 0 && code <= 0xFFFF);
  const int from = boardSquare(code >> 6 & 63);
  int to = boardSquare(code & 63);
  const int promotion = (code >> 12 & 7) == 0 ? 0 : (code >> 12 & 7) + 1;
  if (board[from] == sideToMove * KING && board[to] == sideToMove * ROOK && (from == 25 || from == 95))
    to = to > from ? from + 2 : from - 2;
  for (const Move& m : legal)
    if (m.from == from && m.to == to && m.promotion == promotion) {
      out = m;
      return true;
    }
  return false;
}

std::vector<BookLine> bookLines() {
  std::vector<BookLine> lines;
  const uint64_t key = polyglotKey();
  auto it = std::lower_bound(entries.begin(), entries.end(), key,
                             [](const RawEntry& e, uint64_t k) { return e.key < k; });
  const std::vector<Move> legal = legalMoves();
  for (; it != entries.end() && it->key == key; ++it) {
    BookLine line = {it->move, it->weight, it->learn, false, Move{}};
    line.legal = legalBookMove(it->move, legal, line.move);
    lines.push_back(line);
  }
  return lines;
}

bool drawBookMove(Move& chosen) {
  if (entries.empty()) return false;
  const std::vector<BookLine> lines = bookLines();
  uint64_t total = 0;
  for (const BookLine& l : lines)
    if (l.legal) total += static_cast<uint64_t>(l.weight);
  if (total == 0) return false;
  uint64_t r = nextBookRandom() % total;
  for (const BookLine& l : lines) {
    if (!l.legal) continue;
    if (r < static_cast<uint64_t>(l.weight)) {
      chosen = l.move;
      return true;
    }
    r -= static_cast<uint64_t>(l.weight);
  }
  return false;
}

std::string useBookFile(const std::string& path) {
  if (path.empty() || path == "<empty>") {
    closeBook();
    return "";
  }
  const BookError e = openBook(path);
  if (e == BookError::NONE) return "";
  return "'" + path + "' " + bookErrorText(e, false) + ", no book is used";
}

// The seed the protocols' option gave (0: from the clock), for every new game.
static long long optionSeed = 0;

void useBookSeed(long long seed) {
  optionSeed = seed;
  setBookSeed(seed != 0 ? static_cast<uint64_t>(seed) : static_cast<uint64_t>(clockMs()));
}

void restartBookSeed() {
  if (optionSeed != 0) setBookSeed(static_cast<uint64_t>(optionSeed));
}

bool bookWouldAnswer() {
  if (!ownBook || bookSuspended || testMode || bookPath().empty()) return false;
  for (const BookLine& l : bookLines())
    if (l.legal && l.weight > 0) return true;
  return false;
}

bool bookMoveForThink(int& from, int& to, int& promotion) {
  Move m;
  if (!ownBook || bookSuspended || testMode || !drawBookMove(m)) return false;
  from = m.from;
  to = m.to;
  promotion = m.promotion;
  if (uciMode) {
    char text[6];
    std::printf("info string book move %s\n", uciMoveText(m.from, m.to, m.promotion, text));
  }
  return true;
}
