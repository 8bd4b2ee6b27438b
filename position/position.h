// The position: board, per-side counters, Zobrist keys, make / take back,
// attack tests, FEN set-up, square names, and the engine settings that a new
// game resets. All of it is process-wide state, defined once in position/.
#pragma once

#include <cstddef>
#include <cstdint>

// Piece codes: positive for White, negative for Black; the absolute value is
// the piece type.
enum : int { EMPTY = 0, PAWN = 1, KNIGHT = 2, BISHOP = 3, ROOK = 4, QUEEN = 5, KING = 6, OFFBOARD = 100 };

constexpr int WHITE = 1;
constexpr int BLACK = -1;

// Per-side arrays hold White at index 0 and Black at index 1.
constexpr int sideIndex(int side) { return (1 - side) >> 1; }

constexpr int CASTLE_KING_SIDE = 1;
constexpr int CASTLE_QUEEN_SIDE = 2;

// Squares of the 10x12 mailbox: a1 = 21 ... h8 = 98; 0 means no square.
// File (sq % 10: 1 = a .. 8 = h) and rank (sq / 10 - 1: 1 .. 8) of every
// cell 0..119, border cells included, read from a table: the evaluation asks
// for them at every man it scores.
struct SquareCoordinates {
  int8_t file[120];
  int8_t rank[120];
  constexpr SquareCoordinates() : file(), rank() {
    for (int sq = 0; sq < 120; sq++) {
      file[sq] = static_cast<int8_t>(sq % 10);
      rank[sq] = static_cast<int8_t>(sq / 10 - 1);
    }
  }
};
inline constexpr SquareCoordinates squareCoordinates{};
constexpr int fileOf(int sq) { return squareCoordinates.file[sq]; }
constexpr int rankOf(int sq) { return squareCoordinates.rank[sq]; }

// A move record. Squares and kinds fit a byte each, which keeps the move
// lists compact (the generators write millions of records per second).
struct Move {
  uint8_t from;
  uint8_t to;
  uint8_t captured;    // piece type taken (1 for en passant), 0 for none
  uint8_t promotion;   // piece type a pawn becomes, 0 for none
  uint8_t castleKind;  // 0, CASTLE_KING_SIDE or CASTLE_QUEEN_SIDE
  uint8_t epVictim;    // square of the pawn taken en passant, else 0
  int orderScore;
};
static_assert(sizeof(Move) == 12, "move records are 12 bytes");

// Per-ply tables have MAX_PLY entries; a list is generated at ply 62 at most
// (the search answers deeper nodes statically), so entry p + 1 always exists.
constexpr int MAX_PLY = 64;
constexpr int MAX_GENERATION_PLY = 62;
// Room for the lists of one whole search line. A generator stops appending
// when fewer than MOVE_STACK_MARGIN records are left, so no append can pass
// the end even on boards the editor builds with dozens of men.
constexpr int MOVE_STACK_SIZE = MAX_PLY * 256;
constexpr int MOVE_STACK_MARGIN = 64;

// The move stack: the lists of every ply of the current line, list p from
// moveListStart[p] up to moveListStart[p + 1]; makeMove plays a record of it.
extern thread_local Move moveStack[MOVE_STACK_SIZE];
extern thread_local int moveStackTop;
extern thread_local int moveListStart[MAX_PLY];

// The move's six byte fields come first, in the move record's order, so that
// making a move copies them as one block.
struct UndoRecord {
  uint32_t keyLow;
  uint32_t keyHigh;
  int savedFifty;
  uint8_t from;
  uint8_t to;
  uint8_t captured;
  uint8_t promotion;
  uint8_t castleKind;
  uint8_t epVictim;
  uint8_t savedEpSquare;
  uint8_t kingMoved;  // the move carried the king that kingSquare names
};

// Entry of the transposition table (search) and of the evaluation cache
// (evaluation); both tables are obtained here by newGame.
struct TransEntry {
  int32_t keyLow;
  int32_t keyHigh;
  int32_t bound;
  int32_t depth;
  int32_t score;
  int32_t bestFrom;
  int32_t bestTo;
};
static_assert(sizeof(TransEntry) == 28, "transposition entries are 28 bytes");

struct EvalCacheEntry {
  uint32_t keyLow;
  uint32_t keyHigh;
  int32_t score;
  int32_t side;
};
static_assert(sizeof(EvalCacheEntry) == 16, "evaluation cache entries are 16 bytes");

// Game plies the undo stack accepts for moves of the game itself; the rest of
// the stack is room for the deepest search line (the search stops at ply 62).
constexpr int MAX_GAME_PLY = 2048;
constexpr int UNDO_STACK_SIZE = MAX_GAME_PLY + 80;

// ---- Position state ----
extern thread_local int board[120];
extern thread_local int moveCounts[120];
extern thread_local int sideToMove;
extern thread_local int kingSquare[2];
extern thread_local uint8_t castled[2];
extern thread_local int epSquare;
extern thread_local int fiftyCounter;
extern thread_local int gamePly;
extern thread_local int searchPly;
// The full-move number and the side to move of the game's first position
// (record 0 of the undo stack): 1 and White for a new game, as a FEN gives
// them for a set-up.
extern thread_local int firstMoveNumber;
extern thread_local int firstSideToMove;
extern thread_local int material[2];
extern thread_local int pieceCount[2];
extern thread_local int pawnCount[2];
extern thread_local uint64_t hashKey;
extern thread_local UndoRecord undoStack[UNDO_STACK_SIZE];

// Piece type of a piece code (its absolute value), and of the man on a square.
constexpr int typeOf(int piece) { return piece < 0 ? -piece : piece; }
inline int typeOn(int sq) { return typeOf(board[sq]); }

// ---- Men by side and type, one bit per playing square ----
// Bit 8 * (rank - 1) + (file - 1): a1 is bit 0, h8 bit 63, so ascending bits
// visit the squares in ascending mailbox order. menSet[side index][type]
// holds the side's men of that type; type 0 holds all of the side's men.
// They mirror the board: make / take back keep them, and every other writer
// of the board ends with syncMenSets.
extern thread_local uint64_t menSet[2][7];

// Bit of a mailbox square (0 for the border cells) and the mailbox square of
// a bit.
struct SquareIndex {
  uint64_t bit[120];
  int square[64];
  constexpr SquareIndex() : bit(), square() {
    for (int rank = 1; rank <= 8; rank++)
      for (int file = 1; file <= 8; file++) {
        const int n = 8 * (rank - 1) + (file - 1), sq = 10 * (rank + 1) + file;
        bit[sq] = uint64_t{1} << n;
        square[n] = sq;
      }
  }
};
inline constexpr SquareIndex squareIndex{};

inline uint64_t squareBit(int sq) { return squareIndex.bit[sq]; }
// The mailbox square of a one-bit set.
inline int bitSquare(uint64_t bit) { return squareIndex.square[__builtin_ctzll(bit)]; }

// Takes the first square of a set in a side's scan order out of the set and
// returns it: White's scan goes up from a1, Black's down from h8.
template <int S>
inline int takeScanSquare(uint64_t& set) {
  if constexpr (S == WHITE) {
    const int n = __builtin_ctzll(set);
    set &= set - 1;
    return squareIndex.square[n];
  } else {
    const int n = 63 - __builtin_clzll(set);
    set ^= uint64_t{1} << n;
    return squareIndex.square[n];
  }
}

// Squares a knight or a king reaches from a mailbox square, and the squares
// of the ray from it in a direction (±1, ±9, ±10, ±11; row direction + 11)
// up to the border; no squares for border cells.
struct ReachTables {
  uint64_t knight[120];
  uint64_t king[120];
  uint64_t ray[23][120];
  ReachTables();
};
extern const ReachTables reach;
// Number of set bits, by adding neighbouring bit counts in parallel (the
// generic x86-64 target has no population-count instruction; a native build
// gets one from the compiler).
inline int bitCount(uint64_t x) {
#ifdef __POPCNT__
  return __builtin_popcountll(x);
#else
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((x * 0x0101010101010101ull) >> 56);
#endif
}
// The squares some man stands on.
inline uint64_t occupiedSquares() { return menSet[0][0] | menSet[1][0]; }
inline uint64_t raySquares(int sq, int direction) { return reach.ray[direction + 11][sq]; }

// The bit of the first of the occupied squares on the ray from sq in a
// direction, 0 when the ray meets the border first: with every man occupied,
// what a walk over the empty cells stops on. Bits rise with the mailbox
// squares, so the first man is the lowest one on a rising ray and the
// highest one on a falling ray.
inline uint64_t firstManOnRay(int sq, int direction, uint64_t occupied) {
  const uint64_t men = raySquares(sq, direction) & occupied;
  if (men == 0) return 0;
  return direction > 0 ? men & (0 - men) : uint64_t{1} << (63 - __builtin_clzll(men));
}
inline uint64_t firstManOnRay(int sq, int direction) {
  return firstManOnRay(sq, direction, occupiedSquares());
}

// Rebuilds menSet from the board.
void syncMenSets();

// ---- Constant tables ----
extern const int initialBoard[120];
extern const int emptyBoard[120];
extern const int pieceValue[7];
extern const int KNIGHT_OFFSETS[8];
extern const char protocolPieceLetters[8];  // " pnbrqk"
extern const char consolePieceLetters[8];   // " PCATDR"
extern int squareDistance[100][100];

// ---- Zobrist keys ----
extern uint64_t pieceKeys[14][100];
extern uint64_t sideKey[2];
extern uint64_t epKeys[99];
extern const uint32_t ZOBRIST_SEED[55];

uint32_t nextRandom();
void initZobrist();
void computeHashKey();
uint64_t hashKeyFromScratch();  // what computeHashKey would store

// ---- Hash tables ----
// The transposition table has TRANS_TABLE_ENTRIES entries (32 MiB) and is
// indexed by the key's remainder unless resized; another size is indexed by
// the high half of key x entries (an even spread without a division).
// VELMORA_SMALL_TABLES (the fuzz builds) gives default tables of a few
// kilobytes and a resized table of at most 2 MiB, so that the many set-ups
// and new games of a fuzz run do not spend their time clearing 41 MB; every
// other build has the full tables.
#ifdef VELMORA_SMALL_TABLES
constexpr int TRANS_TABLE_ENTRIES = 1021;
constexpr int EVAL_CACHE_ENTRIES = 1024;
constexpr long long MAX_TRANS_TABLE_ENTRIES = (2LL << 20) / static_cast<long long>(sizeof(TransEntry));
#else
constexpr int TRANS_TABLE_ENTRIES = 1198372;
constexpr int EVAL_CACHE_ENTRIES = 524288;
constexpr long long MAX_TRANS_TABLE_ENTRIES = (4096LL << 20) / static_cast<long long>(sizeof(TransEntry));
#endif
extern TransEntry* transTable;
extern thread_local EvalCacheEntry* evalCache;
extern int transTableSize;
extern int evalCacheSize;

void clearHashTables();
void releaseHashTables();
// A zero-filled block for a table probed at random places (aligned for huge
// pages); nullptr when the memory cannot be obtained. Released with free.
void* obtainZeroedBlock(size_t bytes);
// How many times clearHashTables has run: a search thread that keeps an
// evaluation cache of its own empties it when the count has moved.
extern int hashTableClearings;
// Replaces the transposition table by an empty one of that many entries
// (1 .. MAX_TRANS_TABLE_ENTRIES); false, with the old table kept, when the
// count is out of range or the memory cannot be had. The size lasts until
// the next resize: new games empty the table in place.
bool resizeTransTable(long long entries);

// ---- Engine settings (newGame resets the first five) ----
extern int level;        // time budget of one think, milliseconds
// A budget no think comes near (over nine hours): the depth limit alone
// ends the think.
constexpr int DEPTH_ONLY_BUDGET_MS = 33554432;
extern int maxDepth;     // last iteration allowed
extern int movesToGo;    // moves to the next time control (protocol)
extern int engineSide;   // side the engine last thought for; -1 after newGame
extern int testMode;     // set by the TEST command
extern int xboardMode;   // protocol mode; chooses the protocol output forms
extern bool uciMode;        // with xboardMode: the protocol is UCI (its own output form)
extern bool twoPlayerMode;  // the engine does not answer moves

// ---- Operations ----
void newGame();
void makeMove(int index);
void takeBack();
int isAttacked(int square, int attackingSide);
int moverKingSafe();
// The same answer as moverKingSafe for a move that was not made by the king
// and was not an en-passant capture, when the side that moved was not in
// check before it: only a line through the vacated square can have opened,
// so only that line is walked.
int moverKingSafeAfterLeaving(int from);
// Whether the move just made (record m) gives check: the answer of
// isAttacked(king square of the side to move, the side that moved), for a
// position in which the side that did not move was not in check before the
// move (every position the search reaches by legal moves or a null move from
// its root). Only the man that moved and the line it opened are looked at;
// castling and en passant take the full test.
int madeMoveGivesCheck(const Move& m);
// Whether the side to move stands in check: isAttacked on its king. Each
// branch names the attacking side as a constant, so that the inlined attack
// test can fold the offsets that depend on the side.
inline int sideToMoveInCheck() {
  return sideToMove == WHITE ? isAttacked(kingSquare[sideIndex(WHITE)], BLACK)
                             : isAttacked(kingSquare[sideIndex(BLACK)], WHITE);
}
// False when the text is no legal position: the start position is then set
// up, as by newGame, and the message "tellusererror Illegal position" is
// printed (setupFromFenQuietly and setupGameFromFen print nothing). Both
// refuse only a text without both kings (the engine's own tests and tools set
// up any placement); setupGameFromFen, the set-up of a game, also refuses a
// position whose side not to move stands in check.
bool setupFromFen(const char* text);
bool setupGameFromFen(const char* text);
bool setupFromFenQuietly(const char* text);
char* squareName(int square, char* out);
// The full-move number of the position on the board: the first position's,
// advanced by every move of Black since (a switch of the side to move in
// between is not counted).
inline int fullMoveNumber() { return firstMoveNumber + (gamePly + (firstSideToMove == BLACK ? 1 : 0)) / 2; }
// A move in UCI coordinates: "e2e4", "e7e8q" (castling as the king's move).
// out must hold 6 bytes.
char* uciMoveText(int from, int to, int promotion, char* out);

// Material, pieces and pawns of each side counted from the board (kings
// excluded), and the same recount stored into the counters.
struct MenCount {
  int material[2];
  int pieceCount[2];
  int pawnCount[2];
};
MenCount countMen();
void recountMen();

// Room for one more game move on the undo stack (game moves are limited to
// MAX_GAME_PLY so that a search line always fits above them).
inline bool gameMoveFits() { return gamePly < MAX_GAME_PLY; }

// The whole position of a thread with the game that led to it (the undo
// records up to gamePly, which the repetition test reads), as one search
// thread hands it to another.
struct PositionWithGame {
  int board[120];
  int moveCounts[120];
  int sideToMove;
  int kingSquare[2];
  uint8_t castled[2];
  int epSquare;
  int fiftyCounter;
  int gamePly;
  int searchPly;
  int firstMoveNumber;
  int firstSideToMove;
  int material[2];
  int pieceCount[2];
  int pawnCount[2];
  uint64_t hashKey;
  uint64_t menSet[2][7];
  UndoRecord undoStack[UNDO_STACK_SIZE];
};
void savePosition(PositionWithGame& out);
void loadPosition(const PositionWithGame& in);

// Consistency of the redundant state with the board: key, counters, king
// squares, border cells. Returns nullptr when consistent, else a short
// description of the first disagreement.
const char* positionInconsistency();

// ---- Checked invariants ----
// Builds with VELMORA_CHECKS defined (Debug builds, the fuzz targets) test
// the engine's invariants where they could break: a failed check prints
// itself, the detail given (for the consistency check, the first
// disagreement) and its place on standard error, then aborts. Other builds
// compile the checks away.
[[noreturn]] void invariantFailed(const char* check, const char* detail, const char* file, int line);
#ifdef VELMORA_CHECKS
#define VELMORA_ASSERT(condition) ((condition) ? void(0) : invariantFailed(#condition, nullptr, __FILE__, __LINE__))
#define VELMORA_ASSERT_CONSISTENT()                                                     \
  do {                                                                                  \
    if (const char* why_ = positionInconsistency())                                     \
      invariantFailed("the position is consistent", why_, __FILE__, __LINE__);          \
  } while (0)
#else
#define VELMORA_ASSERT(condition) void(0)
#define VELMORA_ASSERT_CONSISTENT() void(0)
#endif

// Whether the man on a playing square belongs to the side.
inline bool sideOwns(int side, int sq) { return board[sq] * side > 0 && board[sq] * side <= KING; }
