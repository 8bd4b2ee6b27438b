// The engine's own moves in xboard mode, pondering and analysis: the think
// and its move, the lines that arrive while a search runs (answered, taken,
// deferred to the move or stopping it), the pondering on the expected reply,
// the hint, the analysis with its status line, and the root moves that
// "exclude" leaves out.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/book.h"
#include "game/game.h"
#include "game/notation.h"
#include "game/record.h"
#include "search/search.h"
#include "xboard/internal.h"
#include "xboard/xboard.h"

// ---- Moves excluded from the root ("exclude", "include") ----

// A move in coordinates, as the protocol writes it ("e2e4", "e7e8q").
static std::string moveText(const Move& m) {
  char text[6];
  return uciMoveText(m.from, m.to, m.promotion, text);
}

static bool sameMove(const Move& a, const Move& b) {
  return a.from == b.from && a.to == b.to && a.promotion == b.promotion;
}

// The legal move of that coordinate text ("e2e4", "e7e8q"), if any.
static bool legalMoveNamed(const char* text, Move& out) {
  for (const Move& m : legalMoves())
    if (moveText(m) == text) {
      out = m;
      return true;
    }
  return false;
}

// A new position: every move is searched again.
void positionChanged(ProtocolSession& s) { s.excluded.clear(); }

void excludeCommand(ProtocolSession& s, const char* line, bool exclude) {
  char word[PROTOCOL_LINE_SIZE] = "", target[PROTOCOL_LINE_SIZE] = "";
  std::sscanf(line, "%255s %255s", word, target);
  if (std::strcmp(target, "all") == 0) {
    s.excluded.clear();
    if (exclude) s.excluded = legalMoves();
    return;
  }
  Move m;
  if (!legalMoveNamed(target, m)) {
    refuse("not a legal move", line);
    return;
  }
  std::vector<Move>& list = s.excluded;
  for (size_t i = 0; i < list.size(); i++)
    if (sameMove(list[i], m)) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i--));
  if (exclude) list.push_back(m);
}

// The root choices of the next search: the legal moves not excluded. False
// when every legal move is excluded (the choices then allow all).
static bool chooseRootMoves(const ProtocolSession& s) {
  rootChoices.count = 0;
  if (s.excluded.empty()) return true;
  for (const Move& m : legalMoves()) {
    bool excluded = false;
    for (const Move& x : s.excluded) excluded = excluded || sameMove(x, m);
    if (!excluded && rootChoices.count < MAX_ROOT_CHOICES)
      rootChoices.moves[rootChoices.count++] = {m.from, m.to, m.promotion};
  }
  return rootChoices.count > 0;
}

// ---- The engine's own moves, pondering and analysis ----

// A draw offer is taken when the score of the think that follows it is
// within this margin of zero and the game has gone past its opening.
constexpr int DRAW_MARGIN = 15;
constexpr int DRAW_AFTER_PLY = 40;

bool drawOfferTaken(int score, int plyAfterMove) {
  return plyAfterMove >= DRAW_AFTER_PLY && score >= -DRAW_MARGIN && score <= DRAW_MARGIN;
}

// Just before the engine's move line: the think's line when it showed
// none (it ended before its first thinking line, or after a ponder hit),
// and the answer to a draw offer, judged on this think (a book move has no
// score: the offer is declined).
static void beforeMoveLine(ProtocolSession& s, int score, bool fromBook) {
  printLineIfNoneShown();
  if (!s.drawOffered) return;
  s.drawOffered = false;
  if (!fromBook && drawOfferTaken(score, gamePly + 1)) std::printf("offer draw\n");
}

// After a move of the engine's: the resignation when the option asks for it.
static void engineMoved(ProtocolSession& s, int score) {
  positionChanged(s);
  if (resignOption && score <= -RESIGN_SCORE) std::printf("resign\n");
}

// The lines that waited for the engine's move, in their order.
static void obeyDeferred(ProtocolSession& s) {
  std::vector<std::string> lines;
  lines.swap(s.deferred);
  for (const std::string& line : lines) obeyProtocolLine(s, line.c_str());
}


// The session whose loop runs (the search's input hook answers for it).
ProtocolSession* activeSession = nullptr;

void beforeProtocolMove() {
  if (activeSession != nullptr)
    beforeMoveLine(*activeSession, lastThinkScore, lastThinkFromBook);
  else
    printLineIfNoneShown();
}

// The engine thinks and plays, then ponders if asked to.
void engineMove(ProtocolSession& s) {
  const int plyBefore = gamePly;
  chooseRootMoves(s);
  setThinkingLinePrefix("");
  s.activity = ProtocolSession::THINKING;
  thinkAndMove();
  s.activity = ProtocolSession::IDLE;
  rootChoices.count = 0;
  if (gamePly == plyBefore) {
    // No legal move: the game is over.
    obeyDeferred(s);
    return;
  }
  engineMoved(s, lastThinkScore);
  obeyDeferred(s);
  ponder(s);
}

// The reply the engine expects: the second move of its line, else the
// table's move for the position after its move, if that is legal.
static bool expectedReply(Move& out) {
  const UndoRecord& played = undoStack[gamePly];
  SquarePair reply = {0, 0};
  if (bestLine[0].from == played.from && bestLine[0].to == played.to) reply = bestLine[1];
  if (reply.from == 0) {
    TTProbeResult e;
    if (ttRead(e)) reply = {e.bestFrom, e.bestTo};
  }
  if (reply.from == 0) return false;
  for (const Move& m : legalMoves())
    if (m.from == reply.from && m.to == reply.to && (m.promotion == 0 || m.promotion == QUEEN)) {
      out = m;
      return true;
    }
  return false;
}

static bool isWord(const char* word, const char* const* words, size_t count) {
  for (size_t i = 0; i < count; i++)
    if (std::strcmp(word, words[i]) == 0) return true;
  return false;
}

// Lines taken while the engine thinks on its move, the think going on:
// obeyed at once, or (ping, hint, time) after the move. The protocol wants
// the pong of a ping that arrives during the think after the move.
static bool takenDuringThink(const char* word) {
  static const char* const words[] = {"draw", "otim", "post", "nopost", "computer", "name", "rating", "result"};
  return isWord(word, words, sizeof words / sizeof *words);
}
static bool waitsForTheMove(const char* word) {
  static const char* const words[] = {"ping", "hint", "time"};
  return isWord(word, words, sizeof words / sizeof *words);
}

// Lines answered while the engine ponders or analyses, the search going on.
bool answeredAtOnce(const char* word) {
  static const char* const words[] = {"ping",     "post",     ".",    "nopost", "hint",  "computer",
                                      "name",     "rating",   "random", "accepted", "rejected", "draw",
                                      "hard",     "pause",    "resume"};
  for (const char* w : words)
    if (std::strcmp(word, w) == 0) return true;
  return false;
}

// Lines obeyed at once while pondering, after which the pondering starts
// again on the same move.
static bool restartsPondering(const char* word) {
  return !std::strcmp(word, "cores") || !std::strcmp(word, "memory") || !std::strcmp(word, "option");
}

static void firstWord(const char* line, char* word) {
  word[0] = 0;
  std::sscanf(line, "%255s", word);
}

// What a line that arrives during a search does to it: answered with the
// search going on (true), or kept to be obeyed once the search has stopped
// (false).
static bool obeyedDuringSearch(ProtocolSession& s, const char* line) {
  char word[PROTOCOL_LINE_SIZE];
  firstWord(line, word);
  switch (s.activity) {
    case ProtocolSession::THINKING:
      if (waitsForTheMove(word)) {
        s.deferred.push_back(line);
        return true;
      }
      // Any other line (an empty one too) ends the think, as it always has.
      if (!takenDuringThink(word)) return false;
      break;
    case ProtocolSession::PONDERING:
      if (line[0] == '\n') return true;
      if (std::strcmp(word, "time") == 0) {
        // Applied when the opponent's move comes.
        long long v;
        if (numberAfterWord(line, 1, v)) s.ponderTimeMs = static_cast<long long>(clampToInt(v)) * 10;
        return true;
      }
      if (std::strcmp(word, "otim") == 0) break;
      if (s.ponderText == word) {
        // The move pondered on: the search goes on, now with the clock, and
        // its lines are the engine's think.
        s.ponderHit = true;
        s.ponderBookHit = s.ponderInBook;
        s.activity = ProtocolSession::THINKING;
        setThinkingLinePrefix("");
        thinkingOutputStarts();
        level = s.levelBeforePonder;
        movesToGo = s.movesToGoBeforePonder;
        if (s.ponderTimeMs >= 0)
          applyTimeBudgetAt(s.clock, s.ponderTimeMs - moveOverheadMs, s.ponderPly - 1);
        // The budget counts from the hit, taken as the last look at the
        // input that found nothing: the move may have waited unread since
        // then, on the GUI's clock (on a loaded machine a search can go
        // without a processor for longer than a short budget). The thinking
        // lines go on counting time and nodes from the start of the pondering.
        const long long arrivedAfter = std::max(s.quietPollMs, static_cast<long long>(searchStartMs));
        unbudgetedMs = arrivedAfter - searchStartMs;  // the clock only: the helpers read nothing of it
        return true;
      }
      if (!answeredAtOnce(word)) return false;
      break;
    case ProtocolSession::ANALYSING:
      if (line[0] == '\n') return true;
      if (!answeredAtOnce(word) && std::strcmp(word, "easy") != 0) return false;
      break;
    case ProtocolSession::IDLE:
    case ProtocolSession::HINTING: return false;
  }
  obeyProtocolLine(s, line);
  return true;
}

bool xboardInputStopsSearch() {
  ProtocolSession* s = activeSession;
  if (s == nullptr || s->activity == ProtocolSession::IDLE) return pollInput();
  if (s->activity == ProtocolSession::HINTING) return false;  // the lines wait for the hint
  while (!s->hasPending && !s->inputEnded) {
    const long long lookedAt = clockMs();  // a line that comes after the look came after this
    if (!pollInput()) {
      s->quietPollMs = lookedAt;
      break;
    }
    char line[PROTOCOL_LINE_SIZE];
    if (std::fgets(line, sizeof line, stdin) == nullptr) {
      s->inputEnded = true;
      break;
    }
    if (!obeyedDuringSearch(*s, line)) {
      std::memcpy(s->pending, line, sizeof line);
      s->hasPending = true;
    }
    std::fflush(stdout);
  }
  return s->hasPending || s->inputEnded || s->ponderBookHit;
}

// The next line: the one a search stopped for, else one from standard
// input. False at the end of input.
bool nextLine(ProtocolSession& s, char* line) {
  if (s.hasPending) {
    std::memcpy(line, s.pending, PROTOCOL_LINE_SIZE);
    s.hasPending = false;
    return true;
  }
  if (s.inputEnded) return false;
  if (std::fgets(line, PROTOCOL_LINE_SIZE, stdin) != nullptr) return true;
  s.inputEnded = true;
  return false;
}

// Ponders on the move pondered (made on the board) until the opponent's
// move or another line ends it. True on a ponder hit, with the move chosen
// in record 0 of the root list; otherwise the line that ended it is pending.
static bool ponderOnMove(ProtocolSession& s) {
  for (;;) {
    // Asked before the search: the book reads the move lists.
    s.ponderInBook = bookWouldAnswer();
    s.activity = ProtocolSession::PONDERING;
    int score;
    thinkWithoutMoving(score);
    s.lastSearchScore = score;
    const bool hit = s.ponderHit;
    s.activity = ProtocolSession::IDLE;
    if (hit) return true;
    if (s.hasPending) {
      char word[PROTOCOL_LINE_SIZE];
      firstWord(s.pending, word);
      if (!restartsPondering(word)) return false;
      s.hasPending = false;
      obeyProtocolLine(s, s.pending);
      continue;
    }
    // The search has ended by itself (a mate found, or the depth limit):
    // the lines are obeyed as they come until the opponent moves.
    s.activity = ProtocolSession::PONDERING;
    char line[PROTOCOL_LINE_SIZE];
    while (!s.ponderHit) {
      std::fflush(stdout);
      if (!nextLine(s, line)) break;
      if (!obeyedDuringSearch(s, line)) {
        char word[PROTOCOL_LINE_SIZE];
        firstWord(line, word);
        if (restartsPondering(word)) {
          obeyProtocolLine(s, line);
          continue;
        }
        std::memcpy(s.pending, line, sizeof line);
        s.hasPending = true;
        break;
      }
    }
    s.activity = ProtocolSession::IDLE;
    return s.ponderHit;
  }
}

// After the engine's move ("hard"): the engine plays the reply it expects
// and thinks on it in the opponent's time. When that reply comes, the search
// goes on with the clock and its move is played; any other line takes the
// pondered move back and is then obeyed.
void ponder(ProtocolSession& s) {
  for (;;) {
    if (!s.ponder || twoPlayerMode || s.analysing || s.hasPending || s.inputEnded) return;
    if (gameEnd() != GameEnd::NONE) return;
    Move reply;
    if (!expectedReply(reply) || !gameMoveFits()) return;
    // The thinking lines while pondering start with the move pondered on,
    // as the GUIs show it: "(Nxe5) ".
    const std::string pondered = "(" + sanText(reply, legalMoves()) + ") ";
    if (!playLegalMove(reply)) return;
    if (gameEnd() != GameEnd::NONE || !gameMoveFits()) {
      takeBackGameMove();
      return;
    }
    s.ponderText = moveText(reply);
    s.ponderHit = s.ponderBookHit = false;
    s.ponderTimeMs = -1;
    s.ponderPly = gamePly;
    s.levelBeforePonder = level;
    s.movesToGoBeforePonder = movesToGo;
    level = INT_MAX;  // no clock until the opponent's move
    setThinkingLinePrefix(pondered.c_str());
    const bool hit = ponderOnMove(s);
    setThinkingLinePrefix("");
    s.ponderText.clear();
    if (!hit) {
      level = s.levelBeforePonder;
      movesToGo = s.movesToGoBeforePonder;
      takeBackGameMove();
      // The clock sent meanwhile counts as it would have without pondering.
      if (s.ponderTimeMs >= 0) applyTimeBudget(s.clock, s.ponderTimeMs - moveOverheadMs);
      return;
    }
    positionChanged(s);
    if (s.ponderBookHit) {
      // The book answers the position, as it would have without pondering.
      s.ponderBookHit = false;
      const int plyBefore = gamePly;
      s.activity = ProtocolSession::THINKING;
      thinkAndMove();
      s.activity = ProtocolSession::IDLE;
      if (gamePly == plyBefore) return;
      engineMoved(s, lastThinkScore);
      obeyDeferred(s);
      continue;
    }
    beforeMoveLine(s, s.lastSearchScore, false);
    printMove(0);
    makeMove(0);
    std::fflush(stdout);
    engineMoved(s, s.lastSearchScore);
    obeyDeferred(s);
  }
}

// "stat01: TIME NODES DEPTH MOVESLEFT TOTALMOVES MOVE" of the running
// analysis (called during its search), or of the last one.
void printStatus(ProtocolSession& s) {
  if (s.activity != ProtocolSession::ANALYSING) {
    std::printf("%s\n", s.lastStatus.c_str());
    return;
  }
  const long long cs = (clockMs() - searchStartMs) / 10;
  const long long nodes = searchNodes();
  const RootProgress p = rootProgress;
  std::printf("stat01: %lld %lld %d %d %d", cs, nodes, iterationDepth, p.legalMoves - p.taken, p.legalMoves);
  if (p.index >= 0) std::printf(" %s", moveText(moveStack[p.index]).c_str());
  std::printf("\n");
}

// The root move of the best line (found in the root list, which holds its
// promotion) in coordinates; "" when there is none.
static std::string bestRootMove() {
  for (int i = 0; i < moveListStart[1]; i++)
    if (bestLine[0].from != 0 && moveStack[i].from == bestLine[0].from && moveStack[i].to == bestLine[0].to)
      return moveText(moveStack[i]);
  return "";
}

void hintCommand(ProtocolSession& s) {
  std::string move;
  if (s.activity == ProtocolSession::PONDERING) {
    move = s.ponderText;
  } else if (s.activity == ProtocolSession::ANALYSING) {
    move = bestRootMove();
  } else if (s.analysing) {
    move = s.lastAnalysisMove;
  } else {
    // A short search, as the console's hint: nothing else changes, and no
    // line stops it (the lines that come meanwhile are read afterwards).
    Move best;
    int score;
    const ProtocolSession::Activity before = s.activity;
    s.activity = ProtocolSession::HINTING;
    if (searchHint(1000, 8, best, score)) move = moveText(best);
    s.activity = before;
  }
  if (!move.empty()) std::printf("Hint: %s\n", move.c_str());
}

// Searches the position until a line or the end of the search stops it;
// the thinking lines show the analysis. The settings of a game stay as
// they were.
void analyse(ProtocolSession& s) {
  s.analysisDue = false;
  s.lastStatus = "stat01: 0 0 0 0 0";
  s.lastAnalysisMove.clear();
  if (!chooseRootMoves(s)) return;  // every move excluded: nothing to search
  const int savedLevel = level, savedMovesToGo = movesToGo, savedSide = engineSide, savedElo = strengthElo;
  level = INT_MAX;
  strengthElo = 0;  // analysis at full strength
  s.activity = ProtocolSession::ANALYSING;
  setThinkingLinePrefix("");
  int score;
  const bool searched = thinkWithoutMoving(score);
  s.activity = ProtocolSession::IDLE;
  rootChoices.count = 0;
  if (searched) {
    // A search that ended before its first thinking line (a mate found at
    // once) shows its line at the end, so that the analysis is never blank.
    if (!searchStopped()) printLineIfNoneShown();
    char status[128];
    s.lastAnalysisMove = bestRootMove();
    std::snprintf(status, sizeof status, "stat01: %lld %lld %d 0 %d %s",
                  static_cast<long long>((clockMs() - searchStartMs) / 10),
                  searchNodes(), bestLineDepth, rootProgress.legalMoves,
                  s.lastAnalysisMove.c_str());
    s.lastStatus = status;
  }
  level = savedLevel;
  movesToGo = savedMovesToGo;
  engineSide = savedSide;
  strengthElo = savedElo;
}
