// Board state, the move stack, constant tables, hash tables and newGame.
#include "position/position.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

// Keeps the whole playing state per thread, while the settings, the transposition table and the
// distance table are shared by the process. A new game fills the distance table, lays out the
// start position, then derives men sets, counters and key from it and obtains or empties the hash
// tables. The men sets, counters and key repeat what the board says, so code that writes the board
// directly must rebuild them; a recount does this for sets and counters, and a consistency check
// compares all three with a fresh scan. Saving and loading copy a position together with its undo
// records.
thread_local Move moveStack[MOVE_STACK_SIZE];
thread_local int moveStackTop;
thread_local int moveListStart[MAX_PLY];

thread_local int board[120];
// makeMove raises the count of both the from-square and the to-square and takeBack lowers both, so
// 0 on a king's or rook's home square means that nothing has left or entered it.
thread_local int moveCounts[120];
thread_local int sideToMove;
thread_local int kingSquare[2];
thread_local uint8_t castled[2];
thread_local int epSquare;
thread_local int fiftyCounter;
thread_local int firstMoveNumber = 1;
thread_local int firstSideToMove = WHITE;
thread_local int gamePly;
thread_local int searchPly;
thread_local int material[2];
thread_local int pieceCount[2];
thread_local int pawnCount[2];
thread_local uint64_t hashKey;
thread_local uint64_t menSet[2][7];
// makeMove writes record gamePly + 1 before advancing gamePly, so the moves played occupy records
// 1 to gamePly and record 0 belongs to the first position.
thread_local UndoRecord undoStack[UNDO_STACK_SIZE];

int level;
int maxDepth;
int movesToGo;
int engineSide;
int testMode;
int xboardMode;
bool uciMode;
bool twoPlayerMode;

TransEntry* transTable;
thread_local EvalCacheEntry* evalCache;
// Zero until a size is chosen; obtainHashTables then puts in the default, while a size set earlier
// by resizeTransTable is kept.
int transTableSize;
int evalCacheSize;

// Holds zeros until newGame fills it. The attack test recognises an adjacent king by a distance of
// 1, so it depends on that having happened.
int squareDistance[100][100];

#define B OFFBOARD
// The array index is the square number. Two border rows above and below catch a knight's two-rank
// jump; one column on each side is enough, because the right border of one row adjoins the left
// border of the next: from h2 (38), +12 lands on border cell 50.
const int initialBoard[120] = {
    B, B,  B,  B,  B,  B,  B,  B,  B,  B,  //
    B, B,  B,  B,  B,  B,  B,  B,  B,  B,  //
    B, 4,  2,  3,  5,  6,  3,  2,  4,  B,  // rank 1
    B, 1,  1,  1,  1,  1,  1,  1,  1,  B,  //
    B, 0,  0,  0,  0,  0,  0,  0,  0,  B,  //
    B, 0,  0,  0,  0,  0,  0,  0,  0,  B,  //
    B, 0,  0,  0,  0,  0,  0,  0,  0,  B,  //
    B, 0,  0,  0,  0,  0,  0,  0,  0,  B,  //
    B, -1, -1, -1, -1, -1, -1, -1, -1, B,  //
    B, -4, -2, -3, -5, -6, -3, -2, -4, B,  // rank 8
    B, B,  B,  B,  B,  B,  B,  B,  B,  B,  //
    B, B,  B,  B,  B,  B,  B,  B,  B,  B,
};
const int emptyBoard[120] = {
    B, B, B, B, B, B, B, B, B, B,  //
    B, B, B, B, B, B, B, B, B, B,  //
    B, 0, 0, 0, 0, 0, 0, 0, 0, B,  //
    B, 0, 0, 0, 0, 0, 0, 0, 0, B,  //
    B, 0, 0, 0, 0, 0, 0, 0, 0, B,  //
    B, 0, 0, 0, 0, 0, 0, 0, 0, B,  //
    B, 0, 0, 0, 0, 0, 0, 0, 0, B,  //
    B, 0, 0, 0, 0, 0, 0, 0, 0, B,  //
    B, 0, 0, 0, 0, 0, 0, 0, 0, B,  //
    B, 0, 0, 0, 0, 0, 0, 0, 0, B,  //
    B, B, B, B, B, B, B, B, B, B,  //
    B, B, B, B, B, B, B, B, B, B,
};
#undef B

// Indexed by piece type. makeMove and takeBack write a pawn's 100 as a literal and newGame stores
// the start total as one, so a change here must be carried over to them.
const int pieceValue[7] = {0, 100, 320, 330, 520, 990, 2000};
const int KNIGHT_OFFSETS[8] = {-21, -19, -12, -8, 8, 12, 19, 21};
const char protocolPieceLetters[8] = {' ', 'p', 'n', 'b', 'r', 'q', 'k', 0};
const char consolePieceLetters[8] = {' ', 'P', 'C', 'A', 'T', 'D', 'R', 0};

int hashTableClearings;

// Tables not obtained yet (a set-up before the first new game) have nothing
// to clear.
void clearHashTables() {
  // Counted even when no table exists. evalCache is the calling thread's own pointer, so caches of
  // other threads are not reached below; they can only notice the change through this count.
  hashTableClearings++;
  if (transTable != nullptr) std::memset(transTable, 0, sizeof(TransEntry) * static_cast<size_t>(transTableSize));
  if (evalCache != nullptr) std::memset(evalCache, 0, sizeof(EvalCacheEntry) * static_cast<size_t>(evalCacheSize));
}

// The pointers go back to null so that obtainHashTables sees the tables as missing; the sizes
// stay, and a resized table comes back at its chosen size.
void releaseHashTables() {
  std::free(transTable);
  std::free(evalCache);
  transTable = nullptr;
  evalCache = nullptr;
}

// A zero-filled block aligned to 2 MiB and offered to the kernel for huge
// pages: every probe of the two tables lands on a random entry, and large
// pages spare most of the address-translation misses. Nothing else changes.
void* obtainZeroedBlock(size_t bytes) {
  constexpr size_t HUGE_PAGE = size_t{2} << 20;
  void* block = nullptr;
  if (posix_memalign(&block, HUGE_PAGE, bytes) != 0) return nullptr;
  // Given before the memset, so the advice is in place when the pages are first touched. The
  // result is ignored because a refusal costs only speed.
  madvise(block, bytes, MADV_HUGEPAGE);
  std::memset(block, 0, bytes);
  return block;
}

// The two tables are obtained once and emptied in place by every later new
// game: their size changes only when asked for (resizeTransTable), so the
// memory in use stays the same from game to game and the search never waits
// for fresh pages.
static void obtainHashTables() {
  if (transTable != nullptr && evalCache != nullptr) {
    clearHashTables();
    return;
  }
  // Reached when either table is missing. Dropping the other one too avoids a leak when both are
  // obtained again; freeing null does nothing.
  releaseHashTables();
  if (transTableSize == 0) transTableSize = TRANS_TABLE_ENTRIES;
  evalCacheSize = EVAL_CACHE_ENTRIES;
  transTable = static_cast<TransEntry*>(obtainZeroedBlock(sizeof(TransEntry) * static_cast<size_t>(transTableSize)));
  evalCache =
      static_cast<EvalCacheEntry*>(obtainZeroedBlock(sizeof(EvalCacheEntry) * static_cast<size_t>(evalCacheSize)));
  if (transTable == nullptr || evalCache == nullptr) {
    std::printf("Sin memoria suficiente para las hash.\n");
    std::fflush(stdout);
    std::exit(1);
  }
}

bool resizeTransTable(long long entries) {
  if (entries < 1 || entries > MAX_TRANS_TABLE_ENTRIES) return false;
  if (transTable != nullptr && entries == transTableSize) {
    std::memset(transTable, 0, sizeof(TransEntry) * static_cast<size_t>(transTableSize));
    return true;
  }
  // The new block is obtained before the old table is freed, so a failure leaves the old one
  // usable. Both exist for a moment, which sets the peak memory need.
  void* block = obtainZeroedBlock(sizeof(TransEntry) * static_cast<size_t>(entries));
  if (block == nullptr) return false;
  std::free(transTable);
  transTable = static_cast<TransEntry*>(block);
  transTableSize = static_cast<int>(entries);
  return true;
}

void newGame() {
  level = 10000;
  // Distance in king steps: the larger of the file and rank differences. From 25 (e1) to 46 (f3)
  // the files differ by 1 and the ranks by 2, giving 2. Border cells inside the range get entries
  // too.
  for (int a = 21; a <= 98; a++)
    for (int b = 21; b <= 98; b++) {
      int df = a % 10 - b % 10, dr = a / 10 - b / 10;
      if (df < 0) df = -df;
      if (dr < 0) dr = -dr;
      squareDistance[a][b] = df > dr ? df : dr;
    }
  std::memcpy(board, initialBoard, sizeof board);
  syncMenSets();
  kingSquare[0] = 25;
  kingSquare[1] = 95;
  castled[0] = castled[1] = 0;
  for (int s = 21; s <= 98; s++) moveCounts[s] = 0;
  gamePly = 0;
  fiftyCounter = 0;
  firstMoveNumber = 1;
  firstSideToMove = WHITE;
  // The random keys, the side to move and the en-passant square must be set before computeHashKey,
  // since the key is built from them and the board.
  initZobrist();
  sideToMove = WHITE;
  epSquare = 0;
  computeHashKey();
  obtainHashTables();
  for (int i = 0; i < 2; i++) {
    // Start totals without the king: 8 x 100 + 2 x 320 + 2 x 330 + 2 x 520 + 990 = 4130, with
    // seven pieces and eight pawns. They must equal what countMen finds on initialBoard.
    material[i] = 4130;
    pieceCount[i] = 7;
    pawnCount[i] = 8;
  }
  moveListStart[0] = 0;
  maxDepth = 64;
  searchPly = 0;
  engineSide = -1;
  testMode = 0;
  movesToGo = 20;
}

char* squareName(int square, char* out) {
  // The range test comes first so that the board is not read outside its cells. Square 0, meaning
  // none, gives "--"; 25 gives 'a' + 4 and '1' + 0, "e1". out needs three bytes.
  if (square < 21 || square > 98 || board[square] == OFFBOARD) {
    out[0] = '-';
    out[1] = '-';
  } else {
    out[0] = static_cast<char>('a' + square % 10 - 1);
    out[1] = static_cast<char>('1' + square / 10 - 2);
  }
  out[2] = 0;
  return out;
}

char* uciMoveText(int from, int to, int promotion, char* out) {
  squareName(from, out);
  squareName(to, out + 2);
  // Overwrites the terminator that the second squareName call left here. From 85 to 95 with QUEEN
  // gives "e7e8q"; without a promotion the text ends at this byte.
  out[4] = promotion != 0 ? protocolPieceLetters[promotion] : 0;
  out[5] = 0;
  return out;
}

MenCount countMen() {
  MenCount men = {};
  for (int s = 21; s <= 98; s++) {
    const int p = board[s];
    if (p == EMPTY || p == OFFBOARD || p == KING || p == -KING) continue;
    const int side = p > 0 ? 0 : 1, type = p > 0 ? p : -p;
    men.material[side] += pieceValue[type];
    if (type == PAWN)
      men.pawnCount[side]++;
    else
      men.pieceCount[side]++;
  }
  return men;
}

// The sets a board scan gives, without storing them.
static void menSetsFromBoard(uint64_t sets[2][7]) {
  // Cleared first, because positionInconsistency passes an uninitialised local array.
  for (int i = 0; i < 2; i++)
    for (int t = 0; t < 7; t++) sets[i][t] = 0;
  for (int sq = 21; sq <= 98; sq++) {
    const int p = board[sq];
    if (p == EMPTY || p == OFFBOARD) continue;
    const int i = p > 0 ? 0 : 1, t = p > 0 ? p : -p;
    if (t > KING) continue;  // no man; the consistency check names such a code
    sets[i][t] |= squareBit(sq);
    sets[i][0] |= squareBit(sq);
  }
}

void syncMenSets() { menSetsFromBoard(menSet); }

void recountMen() {
  syncMenSets();
  const MenCount men = countMen();
  for (int i = 0; i < 2; i++) {
    material[i] = men.material[i];
    pieceCount[i] = men.pieceCount[i];
    pawnCount[i] = men.pawnCount[i];
  }
}

void invariantFailed(const char* check, const char* detail, const char* file, int line) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s:%d: check failed: %s%s%s\n", file, line, check, detail != nullptr ? ": " : "",
               detail != nullptr ? detail : "");
  std::abort();
}

const char* positionInconsistency() {
  // Cell codes are checked before anything else because countMen uses the type as an index into
  // pieceValue, and a code beyond KING would read past its end.
  for (int s = 0; s < 120; s++) {
    bool playing = emptyBoard[s] != OFFBOARD;
    if (!playing && board[s] != OFFBOARD) return "border cell changed";
    if (playing && (board[s] < -KING || board[s] > KING)) return "bad piece code";
  }
  const MenCount men = countMen();
  for (int i = 0; i < 2; i++) {
    if (men.material[i] != material[i]) return "material disagrees with the board";
    if (men.pieceCount[i] != pieceCount[i]) return "pieceCount disagrees with the board";
    if (men.pawnCount[i] != pawnCount[i]) return "pawnCount disagrees with the board";
  }
  // A local copy, so that checking never repairs or alters menSet itself.
  uint64_t sets[2][7];
  menSetsFromBoard(sets);
  for (int i = 0; i < 2; i++)
    for (int t = 0; t < 7; t++)
      if (sets[i][t] != menSet[i][t]) return "men sets disagree with the board";
  // Both king squares must be in range before the next two checks use them as board indexes.
  for (int i = 0; i < 2; i++)
    if (kingSquare[i] < 21 || kingSquare[i] > 98) return "king square off the board";
  if (board[kingSquare[0]] != KING) return "white king square holds no white king";
  if (board[kingSquare[1]] != -KING) return "black king square holds no black king";
  if (sideToMove != WHITE && sideToMove != BLACK) return "bad side to move";
  if (epSquare != 0 && (epSquare < 21 || epSquare > 98 || emptyBoard[epSquare] == OFFBOARD))
    return "en-passant square off the board";
  if (gamePly < 0 || gamePly >= UNDO_STACK_SIZE) return "gamePly outside the undo stack";
  if (hashKey != hashKeyFromScratch()) return "hashKey disagrees with the board";
  return nullptr;
}

void savePosition(PositionWithGame& out) {
  std::memcpy(out.board, board, sizeof board);
  std::memcpy(out.moveCounts, moveCounts, sizeof moveCounts);
  out.sideToMove = sideToMove;
  out.kingSquare[0] = kingSquare[0];
  out.kingSquare[1] = kingSquare[1];
  out.castled[0] = castled[0];
  out.castled[1] = castled[1];
  out.epSquare = epSquare;
  out.fiftyCounter = fiftyCounter;
  out.gamePly = gamePly;
  out.searchPly = searchPly;
  out.firstMoveNumber = firstMoveNumber;
  out.firstSideToMove = firstSideToMove;
  std::memcpy(out.material, material, sizeof material);
  std::memcpy(out.pieceCount, pieceCount, sizeof pieceCount);
  std::memcpy(out.pawnCount, pawnCount, sizeof pawnCount);
  out.hashKey = hashKey;
  std::memcpy(out.menSet, menSet, sizeof menSet);
  // Only records 0 to gamePly are copied: with gamePly 3, four records. Later entries of out keep
  // their old contents. The move stack is not part of the copy, so a receiving thread has to
  // generate its own lists.
  std::memcpy(out.undoStack, undoStack, sizeof(UndoRecord) * static_cast<size_t>(gamePly + 1));
}

// Mirrors savePosition field by field; a new piece of position state has to be added to the struct
// and to both functions, or the receiving thread keeps its own old value.
void loadPosition(const PositionWithGame& in) {
  std::memcpy(board, in.board, sizeof board);
  std::memcpy(moveCounts, in.moveCounts, sizeof moveCounts);
  sideToMove = in.sideToMove;
  kingSquare[0] = in.kingSquare[0];
  kingSquare[1] = in.kingSquare[1];
  castled[0] = in.castled[0];
  castled[1] = in.castled[1];
  epSquare = in.epSquare;
  fiftyCounter = in.fiftyCounter;
  gamePly = in.gamePly;
  searchPly = in.searchPly;
  firstMoveNumber = in.firstMoveNumber;
  firstSideToMove = in.firstSideToMove;
  std::memcpy(material, in.material, sizeof material);
  std::memcpy(pieceCount, in.pieceCount, sizeof pieceCount);
  std::memcpy(pawnCount, in.pawnCount, sizeof pawnCount);
  hashKey = in.hashKey;
  std::memcpy(menSet, in.menSet, sizeof menSet);
  std::memcpy(undoStack, in.undoStack, sizeof(UndoRecord) * static_cast<size_t>(in.gamePly + 1));
}
