// The game: how it stands (mates and the draw rules), its record replayed
// from its first position with who played each ply, and the record in files
// (PGN written and read, a FEN line read).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "movegen/movegen.h"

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
