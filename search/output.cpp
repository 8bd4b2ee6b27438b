// What the search prints: the console form for a person (Spanish texts,
// piece initials, self-overwriting progress lines, statistics), the xboard
// protocol form for a GUI (thinking lines and the "move" line) and the UCI
// form ("info" lines and the "bestmove" line).
#include <cstdio>
#include <cstring>

#include "eval/eval.h"
#include "search/internal.h"
#include "search/search.h"

static int64_t elapsedMs() { return clockMs() - searchStartMs; }

// The index in the current ply's list of the legal move from -> to (a
// promotion taken to be a queen's, as the lines hold squares only), or -1.
static int legalMoveIndex(int from, int to) {
  for (int i = moveListStart[searchPly]; i < moveListStart[searchPly + 1]; i++) {
    const Move& m = moveStack[i];
    if (m.from != from || m.to != to || (m.promotion != 0 && m.promotion != QUEEN)) continue;
    makeMove(i);
    const bool legal = moverKingSafe() != 0;
    takeBack();
    if (legal) return i;
  }
  return -1;
}

// The reply to ponder on: the second move of the best line when the first
// is record 0 (else the transposition table's move for the position after
// it), if it is a legal move there. Writes its UCI text into out.
bool ponderReply(char* out) {
  const Move& best = moveStack[0];
  const bool lineOfBest = bestLine[0].from == best.from && bestLine[0].to == best.to;
  SquarePair reply = lineOfBest ? bestLine[1] : SquarePair{0, 0};
  makeMove(0);
  if (reply.from == 0) {
    TTProbeResult e;
    if (ttRead(e)) reply = {e.bestFrom, e.bestTo};
  }
  int index = -1;
  if (reply.from != 0) {
    generateMoves();
    index = legalMoveIndex(reply.from, reply.to);
    if (index >= 0) uciMoveText(moveStack[index].from, moveStack[index].to, moveStack[index].promotion, out);
  }
  takeBack();
  return index >= 0;
}

void printMove(int index) {
  const Move& m = moveStack[index];
  char from[3], to[3];
  squareName(m.from, from);
  squareName(m.to, to);
  if (xboardMode) {
    std::printf("move %s%s", from, to);
    if (m.promotion) std::printf("%c", protocolPieceLetters[m.promotion]);
    std::printf("  \n");
    std::fflush(stdout);
  } else {
    std::printf("%c%s%s%s", consolePieceLetters[typeOn(m.from)], from, m.captured ? "x" : "-", to);
    if (m.promotion) std::printf("%c", consolePieceLetters[m.promotion]);
  }
}

void printProgressLine(int depth, int moveNumber, int index) {
  std::printf(" Ply (%2d)  Analizando..(%d) ", depth, moveNumber);
  printMove(index);
  std::printf(" \r  ");
}

// The root move under search, until it has been reported.
static struct {
  bool pending;
  int depth, number;
  int64_t startMs;
  char text[6];
} rootMove;

static void printCurrentMove() {
  rootMove.pending = false;
  std::printf("info depth %d currmove %s currmovenumber %d\n", rootMove.depth, rootMove.text, rootMove.number);
  std::fflush(stdout);
}

void beginRootMove(int depth, int index, int number) {
  const Move& m = moveStack[index];
  rootMove.pending = true;
  rootMove.depth = depth;
  rootMove.number = number;
  rootMove.startMs = clockMs();
  uciMoveText(m.from, m.to, m.promotion, rootMove.text);
  if (rootMove.startMs - searchStartMs > CURRENT_MOVE_AFTER_MS) printCurrentMove();
}

void endRootMove() { rootMove.pending = false; }

void reportSlowRootMove() {
  if (rootMove.pending && !searchStopped() && clockMs() - rootMove.startMs > CURRENT_MOVE_AFTER_MS) printCurrentMove();
}

static void printRootLine(int maxPairs) {
  char from[3], to[3];
  for (int i = 0; i < maxPairs && pvTable[0][i].from != 0; i++)
    std::printf("%s-%s ", squareName(pvTable[0][i].from, from), squareName(pvTable[0][i].to, to));
}

// Whether the current position already stood earlier in the line of
// `made` moves just played (its keys are on the undo stack).
static bool lineRepeats(int made) {
  for (int k = gamePly - made; k < gamePly; k++)
    if ((static_cast<uint64_t>(undoStack[k + 1].keyHigh) << 32 | undoStack[k + 1].keyLow) == hashKey) return true;
  return false;
}

// The line's squares can come from a stale table move deeper down, which a
// GUI would refuse: the moves are played out and the line ends before the
// first that is not legal. The first move is record 0 of the root list when
// the squares are its own (its promotion is known); any other promotion is
// taken to be a queen. The table is read without counting or changing a
// probe (ttRead), and the move lists used lie above the current ply.
int guiLine(const SquarePair* line, Move* out, int max) {
  if (max > GUI_LINE_MAX) max = GUI_LINE_MAX;
  int made = 0;
  bool fromLine = true;
  while (made < max && searchPly + 2 < MAX_GENERATION_PLY && gameMoveFits()) {
    SquarePair next = {0, 0};
    if (fromLine && line[made].from != 0) {
      next = line[made];
    } else {
      fromLine = false;
      TTProbeResult e;
      if (ttRead(e)) next = {e.bestFrom, e.bestTo};
    }
    if (next.from == 0) break;
    int index;
    if (made == 0 && moveStack[0].from == next.from && moveStack[0].to == next.to) {
      index = 0;
    } else {
      if (made > 0) generateMoves();
      index = legalMoveIndex(next.from, next.to);
    }
    if (index < 0) break;
    out[made] = moveStack[index];
    makeMove(index);
    made++;
    if (lineRepeats(made)) {
      // The move that brings a position back is shown; the line ends there.
      break;
    }
  }
  for (int k = made; k > 0; k--) takeBack();
  return made;
}

// A root line in UCI coordinates, " pv" and its moves: the whole line a GUI
// is shown (guiLine).
static void printUciLine(const SquarePair* line) {
  Move moves[GUI_LINE_MAX];
  const int count = guiLine(line, moves, GUI_LINE_MAX);
  char text[6];
  for (int i = 0; i < count; i++)
    std::printf("%s %s", i == 0 ? " pv" : "", uciMoveText(moves[i].from, moves[i].to, moves[i].promotion, text));
}

// Score from the engine's side: centipawns, or the moves to a mate
// (negative when the engine is mated), then the bound it is, if it is one.
// A score past EVALUATION_LIMIT that is no mate is no value the position can
// have: it is shown as the limit, a lower bound when the score is above it
// (an upper bound stays one: the position is then no mate, so at most the
// limit), an upper bound when below.
static void printUciScore(int score, ScoreBound bound) {
  if (score > MATE_THRESHOLD) {
    std::printf("mate %d", (MATE_SCORE - score + 1) / 2);
  } else if (score < -MATE_THRESHOLD) {
    std::printf("mate %d", -((MATE_SCORE + score + 1) / 2));
  } else {
    if (score > EVALUATION_LIMIT) {
      score = EVALUATION_LIMIT;
      if (bound == ScoreBound::EXACT) bound = ScoreBound::LOWER;
    } else if (score < -EVALUATION_LIMIT) {
      score = -EVALUATION_LIMIT;
      if (bound == ScoreBound::EXACT) bound = ScoreBound::UPPER;
    }
    std::printf("cp %d", score);
  }
  if (bound != ScoreBound::EXACT) std::printf(bound == ScoreBound::LOWER ? " lowerbound" : " upperbound");
}

// lineNumber 0: the think reports one line (no "multipv" field).
static void printUciInfo(int depth, int score, ScoreBound bound, const SquarePair* line, int lineNumber = 0) {
  const int64_t ms = elapsedMs();
  const Counter nodes = searchNodes();
  std::printf("info depth %d seldepth %d", depth, selDepth > depth ? selDepth : depth);
  if (lineNumber > 0) std::printf(" multipv %d", lineNumber);
  std::printf(" score ");
  printUciScore(score, bound);
  std::printf(" time %lld nodes %lld nps %lld hashfull %d", static_cast<long long>(ms), nodes,
              nodes * 1000LL / (ms > 0 ? ms : 1), ttHashfull());
  printUciLine(line);
  std::printf("\n");
  std::fflush(stdout);
}

int linesReported = 1;

// With several lines, the last line is the best line of the last iteration
// they were all reported for.
void printFinalInfoLine() {
  printUciInfo(bestLineDepth, bestLineScore, bestLineBound, bestLine, linesReported > 1 ? 1 : 0);
}

// xboard reads a mate as 100000 + N ("mate in N moves") and a mate against
// as -100000 - N; every other score is shown in centipawns as it is.
static long long protocolScore(int score) {
  if (score > MATE_THRESHOLD) return 100000LL + (MATE_SCORE - score + 1) / 2;
  if (score < -MATE_THRESHOLD) return -100000LL - (MATE_SCORE + score + 1) / 2;
  return score;
}

// What the protocol's thinking lines of the current think carry beside the
// line: the text before the moves (the pondered move) and how many lines
// have been shown.
static char protocolLinePrefix[16] = "";
static int protocolLinesShown = 0;

void setThinkingLinePrefix(const char* prefix) {
  std::snprintf(protocolLinePrefix, sizeof protocolLinePrefix, "%s", prefix);
}

void thinkingOutputStarts() { protocolLinesShown = 0; }

// The protocol's thinking line for a given line: the whole line a GUI is
// shown (guiLine), in the "e2-e4" form.
static void printProtocolLine(int depth, int score, const SquarePair* line) {
  std::printf("%d %lld %d %lld    %s", depth, protocolScore(score), static_cast<int>(elapsedMs() / 10), searchNodes(),
              protocolLinePrefix);
  Move moves[GUI_LINE_MAX];
  const int count = guiLine(line, moves, GUI_LINE_MAX);
  char from[3], to[3];
  for (int i = 0; i < count; i++)
    std::printf("%s-%s ", squareName(moves[i].from, from), squareName(moves[i].to, to));
  std::printf("\n");
  std::fflush(stdout);
  protocolLinesShown++;
}

void printLineIfNoneShown() {
  if (!xboardMode || uciMode || !showThinking || protocolLinesShown > 0) return;
  if (bestLineDepth < 1 || bestLine[0].from == 0) return;
  printProtocolLine(bestLineDepth, bestLineScore, bestLine);
}

void printAdoptedLine() {
  if (!xboardMode || uciMode || !showThinking) return;
  printProtocolLine(bestLineDepth, bestLineScore, bestLine);
}

void printRootLines(int depth, const RootLineReport* lines, int count) {
  if (searchStopped() || (xboardMode && !uciMode && !showThinking)) return;
  for (int k = 0; k < count; k++) {
    if (uciMode)
      printUciInfo(depth, lines[k].score, lines[k].bound, lines[k].line, k + 1);
    else
      printProtocolLine(depth, lines[k].score, lines[k].line);
  }
}

bool showThinking = true;

void printThinkingLine(int depth, int score, ScoreBound bound) {
  if (xboardMode && !uciMode && !showThinking) return;
  if (searchStopped()) {
    // An interrupted line: the console prints an empty line in its place;
    // the protocols print nothing (a GUI would show an empty line).
    if (!xboardMode) std::printf("\n");
    return;
  }
  if (uciMode) {
    printUciInfo(depth, score, bound, pvTable[0]);
  } else if (xboardMode) {
    printProtocolLine(depth, score, pvTable[0]);
  } else {
    const int64_t secs = elapsedMs() / 1000;
    const Counter nodes = searchNodes();
    std::printf("                                                    \r");
    const int minutes = secs > 60 ? static_cast<int>(secs / 60) : 0;
    const int seconds = secs > 60 ? static_cast<int>(secs % 60) : static_cast<int>(secs);
    // Under a second the rate is shown per search node, as the console always has.
    Counter divisor = secs >= 1 ? secs : nodeCount;
    if (divisor == 0) divisor = 1;
    std::printf("%2d)  %2d:%2d  %5.2f %7lld n/s  ", depth, minutes, seconds, score / 100.0, nodes / divisor);
    printRootLine(8);
    std::printf("\n");
  }
}

void printSummary() {
  std::printf("Mi jugada: ");
  printMove(0);
  std::printf("                           \n ");
  std::printf("\n H-Almacenadas = %6lld, H-probadas = %6lld,   H-exito = %6lld\n", ttStores, ttProbes, ttHits);
  std::printf(" nodos = %lld, q-nodos = %lld   total nodos = %lld \n", nodeCount, quiescenceNodeCount,
              searchNodes());
  std::printf(" Evaluaciones cortas = %ld,  Evaluaciones completas = %ld\n", lazyCount, fullCount);
  std::printf(" nulos probados = %lld, nulos exitos = %lld  \n", nullMovesTried, nullMovesSucceeded);
  const long secs = static_cast<long>(elapsedMs() / 1000);
  if (secs > 1)
    std::printf(" Crono = %ldseg, Pos/Seg = %lld\n", secs, searchNodes() / secs);
}

void printMateAnnouncement(int score) {
  const int n = (MATE_SCORE - 1 - score) / 2;  // the moves after this one
  if (n == 0)
    std::printf(sideToMove == BLACK ? "\n blancas ganan JAQUE MATE   " : "\n negras ganan JAQUE MATE   ");
  else
    std::printf("\n MATE en %d  ", n);
}

void printNoLegalMove(bool inCheck) {
  if (uciMode) {
    // Mated: "mate 0", as the GUIs read it; stalemated: a draw. The UCI
    // driver names the missing move.
    std::printf("info depth 0 score %s time 0 nodes 0 nps 0\n", inCheck ? "mate 0" : "cp 0");
  } else if (inCheck) {
    // The side to move is mated: the console's text, or the result line.
    if (xboardMode)
      std::printf(sideToMove == BLACK ? "1-0 {White mates}\n" : "0-1 {Black mates}\n");
    else
      std::printf("\n MATE!!...\n");
  } else {
    std::printf(xboardMode ? "1/2-1/2 {Stalemate}\n" : "\n TABLAS AHOGADO!!...\n");
  }
  std::fflush(stdout);
}
