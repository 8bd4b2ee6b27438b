// What the search prints: the console form for a person (Spanish texts,
// piece initials, self-overwriting progress lines, statistics), the xboard
// protocol form for a GUI (thinking lines and the "move" line) and the UCI
// form ("info" lines and the "bestmove" line).
#include <cstdio>
#include <cstring>

#include "eval/eval.h"
#include "search/search.h"

static int64_t elapsedMs() { return clockMs() - searchStartMs; }

void printMove(int index) {
  const Move& m = moveStack[index];
  char from[3], to[3];
  squareName(m.from, from);
  squareName(m.to, to);
  if (uciMode) {
    char text[6];
    std::printf("bestmove %s\n", uciMoveText(m.from, m.to, m.promotion, text));
    std::fflush(stdout);
  } else if (xboardMode) {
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

static void printRootLine(int maxPairs) {
  char from[3], to[3];
  for (int i = 0; i < maxPairs && pvTable[0][i].from != 0; i++)
    std::printf("%s-%s ", squareName(pvTable[0][i].from, from), squareName(pvTable[0][i].to, to));
}

// The root line in UCI coordinates. The line holds squares only, so the
// men are followed on a scratch board to tell promotions: the first move is
// record 0 of the root list, whose promotion is known; a deeper one is taken
// to be a queen.
static void printUciLine(int maxPairs) {
  int men[120];
  std::memcpy(men, board, sizeof men);
  for (int i = 0; i < maxPairs && pvTable[0][i].from != 0; i++) {
    const SquarePair p = pvTable[0][i];
    const int man = men[p.from];
    int promotion = 0;
    if ((man == PAWN || man == -PAWN) && (rankOf(p.to) == 1 || rankOf(p.to) == 8)) {
      const Move& first = moveStack[0];
      promotion = i == 0 && first.from == p.from && first.to == p.to && first.promotion ? int{first.promotion} : int{QUEEN};
    }
    men[p.to] = promotion == 0 ? man : man > 0 ? promotion : -promotion;
    men[p.from] = EMPTY;
    char text[6];
    std::printf(" %s", uciMoveText(p.from, p.to, promotion, text));
  }
}

// Score from the engine's side: centipawns, or the moves to a mate
// (negative when the engine is mated).
static void printUciScore(int score) {
  if (score > MATE_THRESHOLD)
    std::printf("mate %d", (MATE_SCORE - score + 1) / 2);
  else if (score < -MATE_THRESHOLD)
    std::printf("mate %d", -((MATE_SCORE + score + 1) / 2));
  else
    std::printf("cp %d", score);
}

void printThinkingLine(int depth, int score) {
  if (stopSearch) {
    // An interrupted line: the other forms print an empty line, which is
    // no UCI message.
    if (!uciMode) std::printf("\n");
    return;
  }
  const int64_t secs = elapsedMs() / 1000;
  const int nodes = nodeCount + quiescenceNodeCount;
  if (uciMode) {
    const int64_t ms = elapsedMs();
    std::printf("info depth %d score ", depth);
    printUciScore(score);
    std::printf(" time %lld nodes %d nps %lld pv", static_cast<long long>(ms), nodes,
                static_cast<long long>(nodes * 1000LL / (ms > 0 ? ms : 1)));
    printUciLine(12);
    std::printf("\n");
    std::fflush(stdout);
  } else if (xboardMode) {
    std::printf("%d %d %d %d    ", depth, score, static_cast<int>(elapsedMs() / 10), nodes);
    printRootLine(12);
    std::printf("\n");
    std::fflush(stdout);
  } else {
    std::printf("                                                    \r");
    const int minutes = secs > 60 ? static_cast<int>(secs / 60) : 0;
    const int seconds = secs > 60 ? static_cast<int>(secs % 60) : static_cast<int>(secs);
    // Under a second the rate is shown per search node, as the console always has.
    int64_t divisor = secs >= 1 ? secs : nodeCount;
    if (divisor == 0) divisor = 1;
    std::printf("%2d)  %2d:%2d  %5.2f %7d n/s  ", depth, minutes, seconds, score / 100.0,
                static_cast<int>(nodes / divisor));
    printRootLine(8);
    std::printf("\n");
  }
}

void printSummary() {
  std::printf("Mi jugada: ");
  printMove(0);
  std::printf("                           \n ");
  std::printf("\n H-Almacenadas = %6d, H-probadas = %6d,   H-exito = %6d\n", ttStores, ttProbes, ttHits);
  std::printf(" nodos = %d, q-nodos = %d   total nodos = %d \n", nodeCount, quiescenceNodeCount,
              nodeCount + quiescenceNodeCount);
  std::printf(" Evaluaciones cortas = %ld,  Evaluaciones completas = %ld\n", lazyCount, fullCount);
  std::printf(" nulos probados = %d, nulos exitos = %d  \n", nullMovesTried, nullMovesSucceeded);
  const long secs = static_cast<long>(elapsedMs() / 1000);
  if (secs > 1)
    std::printf(" Crono = %ldseg, Pos/Seg = %d\n", secs,
                static_cast<int>((nodeCount + quiescenceNodeCount) / secs));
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
    std::printf("bestmove 0000\n");
  } else if (inCheck) {
    if (!xboardMode) std::printf("\n MATE!!...\n");
  } else {
    std::printf(xboardMode ? "1/2-1/2 {Stalemate}\n" : "\n TABLAS AHOGADO!!...\n");
  }
  std::fflush(stdout);
}
