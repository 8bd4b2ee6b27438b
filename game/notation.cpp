// Standard notation: the legal moves of the side to move, a move written in
// standard algebraic notation (English letters, check and mate marks), a
// typed move read in standard or long algebraic notation with English or
// Spanish letters, the game replayed from its first position, and the game's
// end or draw. The console, its move list and its game record share them.
#include <algorithm>
#include <cstring>

#include "game/game.h"
#include "game/notation.h"
#include "game/record.h"

// A record the generators never reach (they stop short of the stack's end):
// a move copied there can be made by index like a generated one.
static constexpr int SCRATCH_RECORD = MOVE_STACK_SIZE - 1;

static void makeRecord(const Move& m) {
  VELMORA_ASSERT(sideOwns(sideToMove, m.from) && board[m.to] != OFFBOARD);
  moveStack[SCRATCH_RECORD] = m;
  makeMove(SCRATCH_RECORD);
}

// The moves of the list at searchPly that leave the mover's king safe; the
// capture of a king is never one.
static std::vector<Move> legalMovesAtPly() {
  generateMoves();
  std::vector<Move> legal;
  for (int i = moveListStart[searchPly]; i < moveListStart[searchPly + 1]; i++) {
    if (moveStack[i].captured == KING) continue;
    const Move m = moveStack[i];
    makeMove(i);
    if (moverKingSafe()) legal.push_back(m);
    takeBack();
  }
  return legal;
}

std::vector<Move> legalMoves() {
  searchPly = 0;
  return legalMovesAtPly();
}


// Piece types a letter names, as a set of bits 1 << type. At the console:
// the English letters K Q R B N, the Spanish R (rey) D (dama) T (torre)
// A (alfil) C (caballo), and P for a pawn as the engine writes its own moves;
// "R" is a king or a rook, and the legal moves settle which. A game record's
// moves have the English letters only.
static int piecesNamed(char letter, Notation notation) {
  if (notation == Notation::PGN) {
    switch (letter) {
      case 'K': return 1 << KING;
      case 'Q': return 1 << QUEEN;
      case 'R': return 1 << ROOK;
      case 'B': return 1 << BISHOP;
      case 'N': return 1 << KNIGHT;
      case 'P': return 1 << PAWN;
      default: return 0;
    }
  }
  switch (letter) {
    case 'K': return 1 << KING;
    case 'Q': case 'D': return 1 << QUEEN;
    case 'R': return 1 << ROOK | 1 << KING;
    case 'T': return 1 << ROOK;
    case 'B': case 'A': return 1 << BISHOP;
    case 'N': case 'C': return 1 << KNIGHT;
    case 'P': return 1 << PAWN;
    default: return 0;
  }
}

static const char SAN_LETTERS[] = " PNBRQK";  // English piece letters by type

std::string sanText(const Move& m, const std::vector<Move>& legal, PieceLetters letters) {
  // The move is one of the legal ones it is told apart from.
  VELMORA_ASSERT(std::any_of(legal.begin(), legal.end(), [&m](const Move& o) {
    return o.from == m.from && o.to == m.to && o.promotion == m.promotion;
  }));
  // The Spanish letters are the ones the engine writes its own moves with.
  const char* const letter = letters == PieceLetters::SPANISH ? consolePieceLetters : SAN_LETTERS;
  std::string text;
  char name[3];
  const int type = typeOn(m.from);
  if (m.castleKind != 0) {
    text = m.castleKind == CASTLE_KING_SIDE ? "O-O" : "O-O-O";
  } else if (type == PAWN) {
    if (m.captured != 0) {
      text += static_cast<char>('a' + fileOf(m.from) - 1);
      text += 'x';
    }
    text += squareName(m.to, name);
    if (m.promotion != 0) {
      text += '=';
      text += letter[m.promotion];
    }
  } else {
    text += letter[type];
    // The fewest coordinates of the start square that tell this man from the
    // others its letter names that reach the same square: the file, else
    // the rank, else both. The console reads its "R" as the rey or a rook,
    // so there a king's move is told from the rooks' too ("Rcd3" when a
    // rook also goes to d3); a game record's letters name one kind each.
    const int named =
        piecesNamed(letter[type], letters == PieceLetters::SPANISH ? Notation::CONSOLE : Notation::PGN);
    bool rival = false, rivalOnFile = false, rivalOnRank = false;
    for (const Move& o : legal)
      if (o.to == m.to && o.from != m.from && (named & 1 << typeOn(o.from)) != 0) {
        rival = true;
        rivalOnFile |= fileOf(o.from) == fileOf(m.from);
        rivalOnRank |= rankOf(o.from) == rankOf(m.from);
      }
    if (rival && (!rivalOnFile || rivalOnRank)) text += static_cast<char>('a' + fileOf(m.from) - 1);
    if (rival && rivalOnFile) text += static_cast<char>('0' + rankOf(m.from));
    if (m.captured != 0) text += 'x';
    text += squareName(m.to, name);
  }
  // Check, and mate when the side then to move has no legal answer.
  const int ply = searchPly;
  makeRecord(m);
  if (sideToMoveInCheck()) text += legalMovesAtPly().empty() ? '#' : '+';
  takeBack();
  searchPly = ply;
  return text;
}


// ---- Reading a typed move ----

// Piece a pawn becomes: Q D, R T, B A, N C; 0 for any other letter.
static int promotionNamed(char letter) {
  switch (letter) {
    case 'Q': case 'D': return QUEEN;
    case 'R': case 'T': return ROOK;
    case 'B': case 'A': return BISHOP;
    case 'N': case 'C': return KNIGHT;
    default: return 0;
  }
}

// One reading of the text: which men may move, the parts of the start
// square given, whether a capture is marked, the destination, the promotion.
struct MoveReading {
  int pieces = 0;  // bits 1 << type
  int fromFile = 0, fromRank = 0;
  bool captureMarked = false;
  int to = 0;
  int promotion = 0;
};

// Reads "[file][rank][-|x|:]square[[=]letter]" (upper case) from the end:
// the promotion, the destination, the separator, the start square's parts.
static bool readMoveBody(const std::string& body, MoveReading& r) {
  int end = static_cast<int>(body.size());
  if (end >= 1 && body[end - 1] >= 'A' && body[end - 1] <= 'Z') {
    r.promotion = promotionNamed(body[end - 1]);
    if (r.promotion == 0) return false;
    end--;
    if (end >= 1 && body[end - 1] == '=') end--;
  } else if (end >= 1 && body[end - 1] == '=') {
    return false;
  }
  if (end < 2 || body[end - 2] < 'A' || body[end - 2] > 'H' || body[end - 1] < '1' || body[end - 1] > '8') return false;
  r.to = (body[end - 2] - 'A' + 1) + 10 * (body[end - 1] - '1' + 2);
  int i = end - 2;
  if (i >= 1 && (body[i - 1] == '-' || body[i - 1] == 'X' || body[i - 1] == ':')) {
    r.captureMarked = body[i - 1] != '-';
    i--;
  }
  int start = 0;
  if (start < i && body[start] >= 'A' && body[start] <= 'H') r.fromFile = body[start++] - 'A' + 1;
  if (start < i && body[start] >= '1' && body[start] <= '8') r.fromRank = body[start++] - '1' + 1;
  return start == i;
}

static bool fits(const Move& m, const MoveReading& r) {
  const int type = typeOn(m.from);
  if ((r.pieces & 1 << type) == 0 || m.to != r.to) return false;
  if (r.fromFile != 0 && fileOf(m.from) != r.fromFile) return false;
  if (r.fromRank != 0 && rankOf(m.from) != r.fromRank) return false;
  if (r.captureMarked && m.captured == 0) return false;
  // A pawn's capture names the file it leaves; a pawn's step names its
  // start square whole or not at all ("e4", "e2-e4"), so that "Cc3" and
  // "Dd4" are no pawn moves.
  if (type == PAWN && m.captured != 0 && r.fromFile == 0) return false;
  if (type == PAWN && m.captured == 0 && r.fromFile != 0 && r.fromRank == 0) return false;
  // Without a letter a pawn becomes a queen, as in the coordinate form.
  if (m.promotion != 0) return m.promotion == (r.promotion != 0 ? r.promotion : QUEEN);
  return r.promotion == 0;
}

SanMatch matchTypedMove(const char* typed, Notation notation) {
  VELMORA_ASSERT(typed != nullptr);
  SanMatch result;
  std::string text(typed);
  // Check and annotation marks say nothing about the move.
  while (!text.empty() && std::strchr("+#!?", text.back()) != nullptr) text.pop_back();
  if (text.empty()) return result;
  std::string upper;
  for (char c : text) upper += asciiUpper(c);

  int castle = 0;
  if (upper == "O-O" || upper == "0-0") castle = CASTLE_KING_SIDE;
  if (upper == "O-O-O" || upper == "0-0-0") castle = CASTLE_QUEEN_SIDE;

  // The case of the first character says what it is: a lower-case a..h is
  // the file of a pawn's move ("cxd5", "b4"); any other letter names the men
  // that may move ("Cxd5" a knight, "Bxc3" a bishop, "nf3" a knight too). A
  // text whose first letter names no man, or whose rest is no move of a man
  // ("E4", "C4", "BXA8=Q": only a pawn promotes), is read as a pawn's move.
  std::vector<MoveReading> readings;
  if (castle == 0) {
    const char first = text[0];
    const bool pawnFile = first >= 'a' && first <= 'h';
    if (!pawnFile) {
      MoveReading r;
      r.pieces = piecesNamed(upper[0], notation);
      if (r.pieces != 0 && readMoveBody(upper.substr(1), r) && (r.promotion == 0 || r.pieces == 1 << PAWN))
        readings.push_back(r);
    }
    // A game record's pawn moves start with their lower-case file.
    if (readings.empty() && (pawnFile || notation == Notation::CONSOLE)) {
      MoveReading pawn;
      pawn.pieces = 1 << PAWN;
      if (readMoveBody(upper, pawn)) readings.push_back(pawn);
    }
    if (readings.empty()) return result;
  }
  result.kind = SanMatch::NONE;

  auto matches = [&](const Move& m) {
    if (castle != 0) return m.castleKind == castle;
    for (const MoveReading& r : readings)
      if (fits(m, r)) return true;
    return false;
  };
  for (const Move& m : legalMoves())
    if (matches(m)) result.moves.push_back(m);
  if (result.moves.size() == 1) {
    result.kind = SanMatch::ONE;
  } else if (result.moves.size() > 1) {
    result.kind = SanMatch::SEVERAL;
  } else {
    // None is legal: does one fit that would leave the king attacked?
    searchPly = 0;
    generateMoves();
    for (int i = moveListStart[0]; i < moveListStart[1]; i++)
      if (moveStack[i].captured != KING && matches(moveStack[i])) result.kind = SanMatch::LEAVES_KING_ATTACKED;
  }
  return result;
}

bool playLegalMove(const Move& m) {
  VELMORA_ASSERT(sideOwns(sideToMove, m.from) && board[m.to] != OFFBOARD);
  if (!gameMoveFits()) return false;
  searchPly = 0;
  generateMoves();
  for (int i = moveListStart[0]; i < moveListStart[1]; i++) {
    const Move& g = moveStack[i];
    if (g.from == m.from && g.to == m.to && g.promotion == m.promotion) {
      searchPly = 0;
      makeMove(i);
      return true;
    }
  }
  return false;
}

// ---- The game from its first position ----

namespace {
// Everything the position holds with the game that led to it, for a walk
// through the game's history that ends exactly where it began.
struct PositionSnapshot {
  PositionWithGame saved;
  PositionSnapshot() { savePosition(saved); }
  void restore() const { loadPosition(saved); }
};

// The newest game move taken back, with the side to move first set to the
// side that made it (a switch of the side to move may have come between).
// Returns the move as its record held it.
Move takeBackNewest() {
  const UndoRecord& r = undoStack[gamePly];
  const Move m{r.from, r.to, r.captured, r.promotion, r.castleKind, r.epVictim, 0};
  takeBackGameMove();
  return m;
}
}  // namespace

int castlingRights() {
  int rights = 0;
  for (int side : {WHITE, BLACK}) {
    const int home = side == WHITE ? 25 : 95, shift = side == WHITE ? 0 : 2;
    if (moveCounts[home] != 0 || board[home] != side * KING) continue;
    if (moveCounts[home + 3] == 0 && board[home + 3] == side * ROOK) rights |= 1 << shift;
    if (moveCounts[home - 4] == 0 && board[home - 4] == side * ROOK) rights |= 2 << shift;
  }
  return rights;
}

std::string fenText() {
  std::string fen;
  for (int rank = 8; rank >= 1; rank--) {
    int empty = 0;
    for (int file = 1; file <= 8; file++) {
      const int piece = board[file + 10 * (rank + 1)];
      if (piece == EMPTY) {
        empty++;
        continue;
      }
      if (empty > 0) fen += static_cast<char>('0' + empty);
      empty = 0;
      const char letter = " PNBRQK"[piece < 0 ? -piece : piece];
      fen += piece > 0 ? letter : static_cast<char>(letter - 'A' + 'a');
    }
    if (empty > 0) fen += static_cast<char>('0' + empty);
    if (rank > 1) fen += '/';
  }
  fen += sideToMove == WHITE ? " w " : " b ";
  const int rights = castlingRights();
  for (int bit = 0; bit < 4; bit++)
    if (rights & 1 << bit) fen += "KQkq"[bit];
  if (rights == 0) fen += '-';
  char name[3];
  fen += ' ';
  fen += epSquare != 0 ? squareName(epSquare, name) : "-";
  fen += ' ' + std::to_string(fiftyCounter) + ' ' + std::to_string(fullMoveNumber());
  return fen;
}

GameRecord gameRecord() {
  const PositionSnapshot now;
  std::vector<Move> moves;
  while (gamePly > 0) moves.push_back(takeBackNewest());
  std::reverse(moves.begin(), moves.end());

  GameRecord record;
  record.startFen = fenText();
  record.startSide = sideToMove;
  for (const Move& m : moves) {
    GameRecordMove entry;
    const int mover = board[m.from] > 0 ? WHITE : BLACK;
    entry.sideSwitched = mover != sideToMove;
    if (entry.sideSwitched) setSideToMove(mover);
    entry.mover = mover;
    entry.fenBefore = fenText();
    entry.san = sanText(m, legalMoves());
    record.moves.push_back(entry);
    searchPly = 0;
    makeRecord(m);
  }
  searchPly = 0;
  record.endSideSwitched = sideToMove != now.saved.sideToMove;
  if (record.endSideSwitched) setSideToMove(now.saved.sideToMove);
  record.endFen = fenText();
  record.end = gameEnd();
  now.restore();
  return record;
}

// ---- Ends and draws ----

// The key of the position as the draw rule sees it: an en-passant square
// counts only when a legal move takes on it, so the position after a double
// pawn step that no pawn can take is the same as the one reached again later
// (the engine's own key keeps the square always, for the search's tables).
static uint64_t repetitionKey() {
  if (epSquare == 0) return hashKey;
  for (const Move& m : legalMoves())
    if (m.epVictim != 0) return hashKey;
  return hashKey ^ epKeys[epSquare];
}

static int positionRepetitions() {
  const PositionSnapshot now;
  const uint64_t key = repetitionKey();
  const int rights = castlingRights();
  int seen = 1;
  // Only positions since the last capture or pawn move can repeat this one.
  for (int back = 1; back <= now.saved.fiftyCounter && gamePly > 0; back++) {
    takeBackNewest();
    if (repetitionKey() == key && castlingRights() == rights) seen++;
  }
  now.restore();
  return seen;
}

// No man that could ever mate: kings alone, a single knight or bishop, or
// bishops that all stand on squares of one colour.
static bool insufficientMaterial() {
  int minors = 0, knights = 0, bishopColours = 0;
  for (int sq = 21; sq <= 98; sq++) {
    const int type = board[sq] == OFFBOARD ? 0 : typeOn(sq);
    if (type == PAWN || type == ROOK || type == QUEEN) return false;
    if (type == KNIGHT) knights++, minors++;
    if (type == BISHOP) bishopColours |= 1 << ((fileOf(sq) + rankOf(sq)) & 1), minors++;
  }
  return minors <= 1 || (knights == 0 && bishopColours != 3);
}

GameEnd gameEnd() {
  const int ply = searchPly;
  searchPly = 0;
  const bool noMove = legalMovesAtPly().empty();
  searchPly = ply;
  if (noMove) return sideToMoveInCheck() ? (sideToMove == WHITE ? GameEnd::BLACK_MATES : GameEnd::WHITE_MATES)
                                         : GameEnd::STALEMATE;
  if (insufficientMaterial()) return GameEnd::INSUFFICIENT_MATERIAL;
  if (fiftyCounter >= 100) return GameEnd::FIFTY_MOVES;
  if (positionRepetitions() >= 3) return GameEnd::REPETITION;
  return GameEnd::NONE;
}

const char* gameResultText(GameEnd end) {
  switch (end) {
    case GameEnd::NONE: return "*";
    case GameEnd::WHITE_MATES: return "1-0";
    case GameEnd::BLACK_MATES: return "0-1";
    default: return "1/2-1/2";
  }
}
