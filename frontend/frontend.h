// The front end: program start, the Spanish console dialogue with its command
// words, the entry of moves typed by the user, the board editor and the
// built-in test positions. Everything reads standard input through C stdio
// (so that a key pushed back with ungetc starts the next line) and writes to
// standard output, flushed before every read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "movegen/movegen.h"

// Version text shown in the banner (and named by the protocol's features).
constexpr char VERSION_TEXT[] = "1.08 ZU";

// Buffers of the console, terminator included: a command line and an answer
// of the level dialogue. Longer lines are cut and the rest is discarded.
constexpr int COMMAND_BUFFER_SIZE = 92;
constexpr int ANSWER_BUFFER_SIZE = 24;

// Upper case of the letters a..z; every other byte stays as it is.
inline char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// ---- Console ----
constexpr char CONSOLE_PROMPT[] = "Su jugada: ";
// Printed once at start-up, after the banner and the side to move.
constexpr char HELP_HINT[] = " Escriba AYUDA (o HELP) para ver las ordenes\n";
// Prints the prompt, flushes, reads one line (without its line feed, cut to
// size - 1 characters, the rest of a longer line dropped) and upper-cases it.
// False when input has ended before the line.
// Blanks (and a carriage return) before and after the line are dropped.
// typed, when given (size bytes), receives the same line as typed, before
// upper-casing.
bool readConsoleLine(const char* prompt, char* buffer, int size, char* typed = nullptr);
// Set once a prompt has been printed (it ends with no line feed), cleared by
// the protocol driver that takes over the conversation.
extern bool consolePromptOpen;
// readConsoleLine; at end of input it quits.
char* readCommand(const char* prompt, char* buffer, int size);
void printSideToMove();  // " BLANCAS JUEGAN \n\n" / " NEGRAS JUEGAN  \n\n"; silent in xboardMode
void printHelp();
void printBoard();  // the diagram, then the side-to-move line (console "D")
void levelDialogue();  // console "N": level in seconds, or 13 and a depth
// A hint's score in the console's words, from the side to move's view: a
// mate in moves ("mate en 2", "recibe mate en 1"), else pawns
// ("valoracion 0.35").
std::string hintScoreText(int score);
// Takes back the newest move on the undo stack (gamePly must be at least 1),
// with the side to move first set back to that move's opponent, so that a
// switch of the side to move made since (console "C", protocol "white",
// "black", "playother") cannot make the take-back restore men of the wrong
// colour.
void takeBackGameMove();
// Hands the search what it calls back into the front end for (searchHooks):
// its look at input and the console's side-to-move line. Called once at
// start-up, before any think.
void connectSearchHooks();
// Releases the hash tables and ends the process with status 1 (every exit).
[[noreturn]] void quitProgram();
// Obeys one upper-cased console line: the command word it equals, else the
// line is tried as a move of the user's (refusal text when it is none).
// typed is the line as typed (by default the line itself): standard
// notation is read by its case, and file names keep theirs.
void obeyConsoleLine(char* line, const char* typed = nullptr);
// Prompt, read, obeyConsoleLine; forever.
[[noreturn]] void consoleLoop();

// ---- User move entry ----
// Square of two upper-case characters "A1".."H8" (21..98), else 0.
int parseSquare(const char* text);
// Upper-cases text in place and plays it as a coordinate move ("E2E4",
// "E7E8C"); 1 when played, 0 when refused (position unchanged).
int enterUserMove(char* text);

// ---- Standard notation, the game record, ends and draws ----
// The legal moves of the side to move, in the generator's order (made at
// searchPly 0; the capture of a king is never one).
std::vector<Move> legalMoves();
// A legal move in standard algebraic notation with English letters ("Nf3",
// "exd5", "O-O", "e8=Q", "Rae1"), with "+" for check and "#" for mate.
// legal: the legal moves of the position (for the disambiguation).
// With Spanish letters (the console's JUGADAS, PISTA and messages) the men
// are C A T D R ("Cf3", "Axe4", "e8=D"); a game record keeps the English ones.
enum class PieceLetters { ENGLISH, SPANISH };
std::string sanText(const Move& m, const std::vector<Move>& legal, PieceLetters letters = PieceLetters::ENGLISH);
// A typed move, as typed, read as standard or long algebraic notation: a
// lower-case a..h starts a pawn's move, another letter names a man (English
// or Spanish letters at the console, English ones in a game record), "x" or
// nothing for a capture, the start square in part or whole, castling as
// O-O / 0-0, promotion as e8=Q or e8Q, check and annotation marks ignored.
// Only the console's "R" leaves two readings (a rook or the rey); every
// legal move that fits is listed.
enum class Notation { CONSOLE, PGN };
struct SanMatch {
  enum Kind {
    NOT_A_MOVE,            // the text is no move in this notation
    NONE,                  // no move fits
    LEAVES_KING_ATTACKED,  // only moves that would leave the own king attacked fit
    ONE,
    SEVERAL,
  } kind = NOT_A_MOVE;
  std::vector<Move> moves;  // the legal moves that fit
};
SanMatch matchTypedMove(const char* text, Notation notation = Notation::CONSOLE);
// Plays a legal move of the side to move as a game move; false when the
// undo stack has no room for it (the position is then unchanged).
bool playLegalMove(const Move& m);

// Castling still possible in the position: bits 1 K, 2 Q, 4 k, 8 q.
int castlingRights();
// The position in Forsyth-Edwards notation (full-move number 1).
std::string fenText();

// How the game stands after the last move.
enum class GameEnd { NONE, WHITE_MATES, BLACK_MATES, STALEMATE, INSUFFICIENT_MATERIAL, FIFTY_MOVES, REPETITION };
GameEnd gameEnd();
const char* gameResultText(GameEnd end);  // "1-0", "0-1", "1/2-1/2" or "*"

// The game so far, replayed from its first position (after the last new
// game, set-up or edit); the position is left exactly as it was.
struct GameRecordMove {
  std::string san;
  int mover;
  bool sideSwitched;      // the side to move was switched before this move
  std::string fenBefore;  // the position the move was made in (after the switch)
};
struct GameRecord {
  std::string startFen;
  int startSide;
  std::vector<GameRecordMove> moves;
  bool endSideSwitched;  // the side to move was switched after the last move
  std::string endFen;    // the position now
  GameEnd end;
};
GameRecord gameRecord();

// ---- Games in files ----
// Who made each game move (by ply), for the players of the game record: a
// person at the console, the engine, or the player a loaded file names.
enum class Player : uint8_t { PERSON, ENGINE, LOADED };
extern Player playerOfPly[MAX_GAME_PLY + 1];
extern std::string loadedPlayerNames[MAX_GAME_PLY + 1];  // the name, for a LOADED move
// The game so far as PGN: one game for each stretch in which the side to
// move followed the moves and each colour kept its player; a switch of the
// side to move ("C") or a colour taken over by another player ("GO") starts
// the next game from the position reached (SetUp and FEN).
std::string pgnText();
// What a path names: nothing yet, a folder, or a file (or something that
// cannot be looked at).
enum class PathKind { NONE, FOLDER, OTHER };
PathKind pathKind(const char* path);
// Writes pgnText() to the file (replacing what it held) and says so; a path
// that cannot be written is named with the reason, and false returned.
bool saveGame(const char* path);
// Reads a PGN file (its last game, or the games that follow one another
// from one position, as pgnText writes them) or a file of one FEN line, and
// makes it the current game, ready to go on from its last position. A file
// that cannot be read, or whose text is malformed or illegal, is refused with
// the line that failed and its reason; the current game, the level and the
// tables then stay exactly as they were.
bool loadGame(const char* path);

// ---- Board editor ----
// Reads edit tokens from standard input up to a token starting with "." (or
// end of input); the result always has White to move and no game history.
void editBoard();

// ---- Built-in test positions ----
struct TestPosition {
  const char* label;
  const char* fen;
};
extern const TestPosition testPositions[35];

// ---- Protocol driver ----
// Clock state of one protocol session ("level", "otim").
struct ProtocolClock {
  int levelMoves;        // moves per time control (0: the game is one control)
  int nextControlMoves;  // full-move count of the next control
  int incrementMs;       // increment per move
  int opponentTimeMs;    // the opponent's clock
};
// Sets `level` (and `movesToGo`) from the engine's remaining time on "time".
void applyTimeBudget(ProtocolClock& clock, long long remainingMs);
// The same, as it is with `ply` game moves played (pondering has one move
// more on the board than there was when the clock was sent).
void applyTimeBudgetAt(ProtocolClock& clock, long long remainingMs, int ply);
// The budget rules both protocols share: `level` from the engine's remaining
// time t, the opponent's time, the increment and the moves left before the
// next time control (0 or less: the rest of the game is one control), which
// with a control ahead also become `movesToGo`. Clamped to at most t / 2
// (movesToGo <= 4) or t / 3, and to at least 1 ms.
void setThinkBudget(long long t, long long opponentMs, long long incrementMs, long long movesLeft);
// Sets the side to move; a change drops the en-passant square and its key
// and exchanges the side keys, so the key stays that of the position.
void setSideToMove(int side);
// A protocol line holds at most 255 characters; a longer one arrives in
// pieces, each obeyed as a line.
constexpr int PROTOCOL_LINE_SIZE = 256;
// State of one run of the protocol loop, which starts it at zero.
struct ProtocolSession {
  ProtocolClock clock;
  int pingNumber;  // repeated by a "ping" without a number
  // "post" or "nopost" has been received (protover 2 then leaves the
  // thinking output as it is).
  bool postChosen;
  // A clock is in force ("level", "st" or "time" since the last "new"):
  // "sd" then only limits the depth.
  bool clockGiven;
  // What the engine is doing while a search runs, for the lines that
  // arrive during it (HINTING: the short search of a hint, which no line
  // stops).
  enum Activity { IDLE, THINKING, PONDERING, ANALYSING, HINTING } activity;
  // A line read during a search that stopped it, obeyed next.
  char pending[PROTOCOL_LINE_SIZE];
  bool hasPending;
  // Lines read while the engine thinks on its move that wait for the move
  // ("ping", "hint", "time"), obeyed after it in their order.
  std::vector<std::string> deferred;
  bool inputEnded;
  bool ponder;             // "hard": think in the opponent's time
  bool analysing;          // between "analyze" and "exit"
  bool analysisDue;        // the position is to be searched (again)
  std::string ponderText;  // the move pondered on, while pondering
  bool ponderHit;          // it came: the search goes on as the engine's think
  long long ponderTimeMs;  // a "time" sent while pondering (-1: none)
  int ponderPly;           // gamePly with the pondered move on the board
  // The pondered position has a book move: a ponder hit stops the search
  // and the book answers, as without pondering.
  bool ponderInBook, ponderBookHit;
  int levelBeforePonder, movesToGoBeforePonder;
  int lastSearchScore;
  // A draw offer not yet judged: the engine's next think judges it.
  bool drawOffered;
  std::vector<Move> excluded;  // root moves the searches leave out ("exclude")
  // The last analysis: its final status line and its best move.
  std::string lastStatus, lastAnalysisMove;
};
// The search's input poll in xboard mode: answers the lines that leave a
// search in pondering or analysis running (ping, ".", hint, ...), takes
// those that leave the engine's own think running (draw, post, time, ...;
// ping, hint and time wait for its move) and stops it for the others, which
// the loop obeys next.
bool xboardInputStopsSearch();
// A draw offer judged on the score of the engine's think that follows it,
// with plyAfterMove the game's plies once its move is made: taken when the
// score is within 15 centipawns of zero past ply 40.
bool drawOfferTaken(int score, int plyAfterMove);
// The search's hook before an xboard "move" line: the think's line when it
// showed none, and the answer to a draw offer.
void beforeProtocolMove();
// Obeys one protocol line (as read, line feed included): the command its
// first word names, else the word is tried as a move.
void obeyProtocolLine(ProtocolSession& session, const char* line);
// Reads and obeys protocol lines until standard input ends.
void protocolLoop();
// Console "TEST": searches the built-in positions one after the other.
void runTestSuite();

// ---- Bench ----
// Standard input becomes a pipe that never gets data (input polling then
// never stops a search).
void silenceInput();
// thinkAndMove with standard output sent to /dev/null; its milliseconds.
double silentThink();
constexpr int BENCH_DEFAULT_DEPTH = 8;
struct BenchResult {
  long long nodes;
  double ms;
  long long nps() const { return ms > 0 ? static_cast<long long>(nodes * 1000.0 / ms) : 0LL; }
};
// Searches the built-in positions to depth, printing each one's nodes and
// then "bench DEPTH: N nodes M ms R nps"; silences standard input.
BenchResult runBench(int depth);

// ---- UCI driver ----
// What one "go" asks for; a limit not given is empty.
struct GoLimits {
  std::optional<long long> depth;
  std::optional<long long> moveTimeMs;
  std::optional<long long> timeMs[2];  // the clocks, [white] and [black]
  std::optional<long long> incrementMs[2];
  std::optional<long long> movesToGo;
  std::optional<long long> nodes;
  std::optional<long long> mate;  // moves
  bool infinite = false;
  bool ponder = false;
  std::vector<std::string> searchMoves;
};
// The words of a "go" line (the first is "go"); words it does not know and
// malformed numbers are named in an info string and skipped.
void readGoLimits(const std::vector<std::string>& words, GoLimits& limits);
// Sets `level`, `maxDepth`, `movesToGo` and `nodeLimit` for a think of the
// side to move; what the limits leave open keeps its current value.
void applyGoLimits(const GoLimits& limits);
// Called by the search at its clock checks: obeys the lines that have
// arrived ("isready" and the like at once, "setoption" after the search);
// true when one of them ("stop", "quit", or one that needs the engine idle,
// left waiting) or the end of input ends the search.
bool uciInputStopsSearch();
// The "bestmove" line of the think just ended, with the move to ponder on
// when there is one ("bestmove 0000" when the side to move had no move).
void printBestMove();
// Speaks UCI until standard input ends; "quit" ends the process.
void uciLoop();

// ---- UCI options ----
enum class UciOptionType { CHECK, SPIN, BUTTON };
struct UciOption {
  const char* name;  // offered as written; "setoption" matches it without regard to case
  UciOptionType type;
  int defaultValue;  // check: 0 (false) or 1 (true)
  int min, max;      // spin
  // Takes a value already checked against the type and range (check: 0 or
  // 1; button: 0). Returns nullptr, or why the value was not taken.
  const char* (*apply)(int value);
};
// What the options hold (each also has its own place elsewhere: the
// table size in the position, for instance).
// "Move Overhead": taken off the own clock before the budget, in both
// protocols. The default keeps back what a move costs outside the engine's
// own clock (the pipes, the GUI's bookkeeping, a loaded machine's
// scheduling), so that a game without increment is not lost on time.
constexpr int MOVE_OVERHEAD_DEFAULT_MS = 20;
extern int moveOverheadMs;
// The "option" lines of the "uci" reply.
void printUciOptions();
// The option of that name, matched without regard to case; nullptr if none.
const UciOption* findUciOption(const std::string& name);
// "setoption name NAME [value VALUE]" split in words: sets the option, or
// answers an "info string" saying why nothing changed.
void setOptionCommand(const std::vector<std::string>& words);

// ---- Opening book (Polyglot format) ----
// The book key of a position: the XOR of the format's constants for its
// men, castling rights, an en-passant file (only when a pawn of the side to
// move can take en passant) and White to move.
constexpr int POLYGLOT_KEY_COUNT = 781;
extern const uint64_t POLYGLOT_KEYS[POLYGLOT_KEY_COUNT];
uint64_t polyglotKey();
// Why a file was refused as a book.
enum class BookError { NONE, CANNOT_OPEN, UNREADABLE, EMPTY, SIZE, UNSORTED, TOO_LARGE, NO_MEMORY };
const char* bookErrorText(BookError e, bool spanish);
// Reads and checks the whole file; on a refusal no book is open.
BookError openBook(const std::string& path);
void closeBook();
const std::string& bookPath();  // empty when no book is open
// One entry of the current position: its move code and weights, and the
// legal move it names (legal false when it names none).
struct BookLine {
  int code;
  int weight;
  unsigned learn;
  bool legal;
  Move move;
};
std::vector<BookLine> bookLines();  // the position's entries in the book's order
// A legal move of the position drawn by weight (the book's generator
// advances one step); false when the book has none.
bool drawBookMove(Move& chosen);
// The book's generator starts again from the seed.
void setBookSeed(uint64_t seed);
// The engine plays from the book (UCI OwnBook, console LIBRO).
extern bool ownBook;
// The protocols' book options: a file to use ("" or "<empty>": none), with
// the English reason when it is refused (empty when taken); a seed for the
// draws (0: from the clock).
std::string useBookFile(const std::string& path);
void useBookSeed(long long seed);
// A new game: the book's generator starts again from the option's seed, so
// that a game with a given seed is replayed in the same process (a seed of
// 0, from the clock, goes on as it is).
void restartBookSeed();
// Whether a think of the position would play a book move: the book is on
// and has a legal move for it. Draws nothing.
bool bookWouldAnswer();
// Set by a UCI "go" that analyses (infinite, searchmoves, no clock): no
// book move.
extern bool bookSuspended;
// The search's hook at the start of a think: a book move to play instead
// of searching, when the book is on and has one.
bool bookMoveForThink(int& from, int& to, int& promotion);
