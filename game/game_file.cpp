// Games kept in files: the game record written as PGN (one game for each
// stretch of the game in which the side to move followed the moves and each
// colour had one player), and a PGN game or a FEN line read back, checked
// whole before the current game is replaced.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include <sys/stat.h>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/notation.h"
#include "game/record.h"

Player playerOfPly[MAX_GAME_PLY + 1];
std::string loadedPlayerNames[MAX_GAME_PLY + 1];

static const char START_FEN[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
static const char PERSON_NAME[] = "Jugador";

static std::string engineName() { return std::string("Velmora II ") + VERSION_TEXT; }

static std::string playerName(int ply) {
  VELMORA_ASSERT(ply >= 0 && ply <= MAX_GAME_PLY);
  switch (playerOfPly[ply]) {
    case Player::PERSON: return PERSON_NAME;
    case Player::ENGINE: return engineName();
    case Player::LOADED: return loadedPlayerNames[ply];
  }
  return PERSON_NAME;
}

namespace {
std::vector<std::string> fields(const std::string& s);
}

// ---- Writing ----

namespace {
// One game of the written record: its first position, its players, its
// movetext.
struct PgnGame {
  std::string fen;
  std::string players[2];
  std::vector<std::string> words;  // move numbers and moves
};
}  // namespace

// The FEN with its full-move number replaced.
static std::string withMoveNumber(const std::string& fen, int moveNumber) {
  VELMORA_ASSERT(moveNumber >= 1 && fen.rfind(' ') != std::string::npos);
  return fen.substr(0, fen.rfind(' ') + 1) + std::to_string(moveNumber);
}

// A tag's value as a game file holds it: a quote or a backslash of the
// value is written after a backslash.
static std::string tagValue(const std::string& value) {
  std::string text;
  for (char c : value) {
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  return text;
}

static void appendWrapped(std::string& text, const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& w : words) {
    if (!line.empty() && line.size() + 1 + w.size() > 79) {
      text += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + w;
  }
  text += line + "\n";
}

std::string pgnText() {
  const GameRecord record = gameRecord();
  // A side without a move in its game: the opponent of the other side's
  // player, or a person when two persons play.
  auto fillPlayers = [](PgnGame& g) {
    for (int side = 0; side < 2; side++) {
      if (!g.players[side].empty()) continue;
      const std::string& other = g.players[1 - side];
      if (twoPlayerMode || other == engineName()) g.players[side] = PERSON_NAME;
      else if (other.empty()) g.players[side] = side == 0 ? PERSON_NAME : engineName();
      else if (other == PERSON_NAME) g.players[side] = engineName();
      else g.players[side] = "?";
    }
  };

  std::vector<PgnGame> games(1);
  games[0].fen = record.startFen;
  int moveNumber = std::max(1, std::atoi(fields(record.startFen)[5].c_str()));
  bool numberDue = true;
  for (size_t i = 0; i < record.moves.size(); i++) {
    const GameRecordMove& m = record.moves[i];
    const int side = sideIndex(m.mover);
    // A switch of the side to move passes over a move of the other side.
    if (m.sideSwitched && m.mover == WHITE) moveNumber++;
    const std::string name = playerName(static_cast<int>(i) + 1);
    // A switch of the side to move, or a colour taken over by another
    // player, starts a new game from the position reached.
    if (m.sideSwitched || (!games.back().players[side].empty() && games.back().players[side] != name)) {
      games.emplace_back();
      games.back().fen = withMoveNumber(m.fenBefore, moveNumber);
      numberDue = true;
    }
    PgnGame& g = games.back();
    g.players[side] = name;
    if (m.mover == WHITE)
      g.words.push_back(std::to_string(moveNumber) + ".");
    else if (numberDue)
      g.words.push_back(std::to_string(moveNumber) + "...");
    g.words.push_back(m.san);
    numberDue = false;
    if (m.mover == BLACK) moveNumber++;
  }
  if (record.endSideSwitched) {
    // Now White moves again, or Black at the same move number.
    if (fields(record.endFen)[1] == "w") moveNumber++;
    games.emplace_back();
    games.back().fen = withMoveNumber(record.endFen, moveNumber);
  }

  char date[16] = "????.??.??";
  const std::time_t now = std::time(nullptr);
  std::tm utc;
  if (gmtime_r(&now, &utc) != nullptr) std::strftime(date, sizeof date, "%Y.%m.%d", &utc);
  static const char* const drawNames[] = {"", "", "", "{Tablas por rey ahogado}", "{Tablas por material insuficiente}",
                                          "{Tablas por la regla de los cincuenta movimientos}",
                                          "{Tablas por triple repeticion}"};
  std::string text;
  for (size_t k = 0; k < games.size(); k++) {
    PgnGame& g = games[k];
    fillPlayers(g);
    const bool last = k + 1 == games.size();
    // Only the last game ends where the game stands now.
    const char* result = last ? gameResultText(record.end) : "*";
    if (k > 0) text += "\n";
    text += "[Event \"Partida en la consola\"]\n[Site \"?\"]\n[Date \"" + std::string(date) + "\"]\n[Round \"-\"]\n";
    text += "[White \"" + tagValue(g.players[0]) + "\"]\n[Black \"" + tagValue(g.players[1]) + "\"]\n[Result \"" + result +
            "\"]\n";
    if (g.fen != START_FEN) text += "[SetUp \"1\"]\n[FEN \"" + g.fen + "\"]\n";
    text += "\n";
    const char* drawName = drawNames[static_cast<int>(record.end)];
    if (last && *drawName != 0) g.words.push_back(drawName);
    g.words.push_back(result);
    appendWrapped(text, g.words);
  }
  return text;
}

PathKind pathKind(const char* path) {
  VELMORA_ASSERT(path != nullptr);
  struct stat st;
  if (stat(path, &st) != 0) return errno == ENOENT || errno == ENOTDIR ? PathKind::NONE : PathKind::OTHER;
  return S_ISDIR(st.st_mode) ? PathKind::FOLDER : PathKind::OTHER;
}

// Why a file could not be opened, in the console's words.
static const char* openFailure(int error) {
  switch (error) {
    case ENOENT: return "la carpeta no existe";
    case EACCES: case EPERM: case EROFS: return "sin permiso";
    case EISDIR: return "es una carpeta";
    case ENOTDIR: return "una parte del camino no es una carpeta";
    case ENAMETOOLONG: return "nombre demasiado largo";
    case ENOSPC: return "el disco esta lleno";
    default: return "error del sistema";
  }
}

bool saveGame(const char* path) {
  const std::string text = pgnText();
  std::FILE* f = std::fopen(path, "w");
  if (f == nullptr) {
    std::printf(" No se puede escribir el fichero %s: %s\n", path, openFailure(errno));
    return false;
  }
  // The text sits in the stream's buffer until it is flushed: a full disk
  // shows only then, so the reason is read after each call that failed.
  bool failed = std::fputs(text.c_str(), f) < 0 || std::fflush(f) != 0;
  int error = failed ? errno : 0;
  if (std::fclose(f) != 0 && !failed) {
    failed = true;
    error = errno;
  }
  if (failed) {
    std::printf(" No se ha podido escribir el fichero %s: %s\n", path, openFailure(error));
    return false;
  }
  std::printf(" Partida guardada en %s (%d jugadas)\n", path, gamePly);
  return true;
}

// ---- Reading ----

namespace {
// What a file holds once read: the position the game starts from (the
// start position by newGame when fen is empty), then its moves and side
// switches in order, each move with the player named for it.
struct LoadStep {
  bool sideSwitch;
  Move move;
  Player player;
  std::string name;
};
struct LoadedGame {
  std::string fen;
  std::vector<LoadStep> steps;
};

// Where reading stopped: the line and why.
struct LoadError {
  int line = 0;
  std::string reason;
};

struct SourceLine {
  int number;
  std::string text;
};

std::string trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::strchr(" \t\r", s[a]) != nullptr) a++;
  while (b > a && std::strchr(" \t\r", s[b - 1]) != nullptr) b--;
  return s.substr(a, b - a);
}

std::vector<std::string> fields(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) i++;
    const size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') i++;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// A FEN text the engine can set up as a position of chess: eight ranks of
// eight squares, one king of each colour, no pawn on the first or last rank,
// the side to move, castling and en-passant fields, optional counters.
// Returns nullptr, or what is wrong.
const char* fenProblem(const std::string& fen) {
  const std::vector<std::string> f = fields(fen);
  if (f.size() < 2 || f.size() > 6) return "un FEN tiene de 2 a 6 campos";
  int rank = 0, file = 0, whiteKings = 0, blackKings = 0;
  for (char c : f[0]) {
    if (c == '/') {
      if (file != 8) return "una fila del FEN no tiene 8 casillas";
      rank++;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
    } else if (std::strchr("PNBRQKpnbrqk", c) != nullptr) {
      if ((c == 'P' || c == 'p') && (rank == 0 || rank == 7)) return "un peon en la primera o la ultima fila";
      whiteKings += c == 'K';
      blackKings += c == 'k';
      file++;
    } else {
      return "letra desconocida en el FEN";
    }
    if (file > 8) return "una fila del FEN tiene mas de 8 casillas";
  }
  if (rank != 7 || file != 8) return "el FEN no tiene 8 filas de 8 casillas";
  if (whiteKings != 1 || blackKings != 1) return "hace falta un rey de cada color";
  if (f[1] != "w" && f[1] != "b") return "el turno del FEN no es w ni b";
  if (f.size() > 2 && f[2] != "-" && f[2].find_first_not_of("KQkq") != std::string::npos)
    return "enroques del FEN no validos";
  if (f.size() > 3 && f[3] != "-" &&
      (f[3].size() != 2 || f[3][0] < 'a' || f[3][0] > 'h' || (f[3][1] != '3' && f[3][1] != '6')))
    return "casilla al paso del FEN no valida";
  for (size_t k = 4; k < f.size(); k++)
    if (f[k].find_first_not_of("0123456789") != std::string::npos || f[k].size() > 6)
      return "contador del FEN no valido";
  return nullptr;
}

// Sets up a checked FEN; false (with the reason) when the side not to move
// stands in check, which no game can reach.
bool setUpLoadedFen(const std::string& fen, LoadError& error) {
  if (const char* problem = fenProblem(fen)) {
    error.reason = problem;
    return false;
  }
  setupFromFenQuietly(fen.c_str());
  if (isAttacked(kingSquare[sideIndex(-sideToMove)], sideToMove)) {
    error.reason = "el rey del bando que no juega esta en jaque";
    return false;
  }
  return true;
}

// Placement, side to move and castling of a FEN, for comparing positions.
std::string positionPart(const std::string& fen) {
  const std::vector<std::string> f = fields(fen);
  std::string part;
  for (size_t k = 0; k < f.size() && k < 3; k++) part += f[k] + " ";
  return part;
}

Player playerNamed(const std::string& name) {
  if (name == PERSON_NAME) return Player::PERSON;
  if (name == engineName()) return Player::ENGINE;
  return Player::LOADED;
}

// Reads the games of a PGN text on the position (which it changes); each
// game goes on from the last when it starts from the position that game
// reached, else the record starts afresh from it. The result is the last
// chain of games.
class PgnReader {
 public:
  explicit PgnReader(const std::vector<SourceLine>& lines) : lines_(lines) {}

  bool read(LoadedGame& game, LoadError& error) {
    error_ = &error;
    game_ = &game;
    for (line_ = 0; line_ < lines_.size(); line_++) {
      const std::string& text = lines_[line_].text;
      error.line = lines_[line_].number;
      if (inComment_) {
        const size_t end = text.find('}');
        if (end == std::string::npos) continue;
        inComment_ = false;
        if (!readMovetext(text.substr(end + 1))) return false;
        continue;
      }
      const std::string t = trimmed(text);
      if (t.empty() || t[0] == '%') continue;
      if (t[0] == '[') {
        if (!readTag(t)) return false;
        continue;
      }
      if (!readMovetext(text)) return false;
    }
    if (inComment_) {
      error.line = commentLine_;
      return fail("comentario sin cerrar");
    }
    if (variationDepth_ > 0) {
      error.line = variationLine_;
      return fail("variante sin cerrar");
    }
    if (gameOpen_ && !startGame()) return false;
    if (!anyGame_) {
      error.line = 0;
      return fail("el fichero no contiene ninguna partida");
    }
    return true;
  }

 private:
  bool fail(const std::string& reason) {
    error_->reason = reason;
    return false;
  }

  // [Name "value"]
  bool readTag(const std::string& t) {
    VELMORA_ASSERT(!t.empty() && t[0] == '[');
    if (gameOpen_ && started_) {
      // Tags after moves without a result begin the next game.
      gameOpen_ = false;
    }
    if (!gameOpen_) {
      tags_ = {};
      gameOpen_ = true;
      started_ = false;
    }
    size_t i = 1;
    while (i < t.size() && (std::isalnum(static_cast<unsigned char>(t[i])) || t[i] == '_')) i++;
    const std::string name = t.substr(1, i - 1);
    while (i < t.size() && t[i] == ' ') i++;
    if (name.empty() || i >= t.size() || t[i] != '"') return fail("etiqueta mal formada");
    std::string value;
    for (i++; i < t.size() && t[i] != '"'; i++) {
      if (t[i] == '\\' && i + 1 < t.size()) i++;
      value += t[i];
    }
    if (i >= t.size() || trimmed(t.substr(i + 1)) != "]") return fail("etiqueta mal formada");
    if (name == "FEN") {
      tags_.fen = value;
      tags_.fenLine = error_->line;
    }
    if (name == "White") tags_.players[0] = value;
    if (name == "Black") tags_.players[1] = value;
    return true;
  }

  // The game's first position, when its first move or its result comes.
  bool startGame() {
    started_ = true;
    anyGame_ = true;
    if (!tags_.fen.empty()) {
      // A fault of the position is the FEN tag's.
      const int line = error_->line;
      error_->line = tags_.fenLine;
      if (const char* problem = fenProblem(tags_.fen)) return fail(problem);
      // A game that starts where the last one stood goes on from it.
      if (chainOpen_) {
        const int side = fields(tags_.fen)[1] == "w" ? WHITE : BLACK;
        const int before = sideToMove;
        if (side != sideToMove) setSideToMove(side);
        if (positionPart(fenText()) == positionPart(tags_.fen)) {
          if (side != before) game_->steps.push_back({true, Move{}, Player::PERSON, ""});
          error_->line = line;
          return true;
        }
      }
      game_->fen = tags_.fen;
      game_->steps.clear();
      chainOpen_ = true;
      if (!setUpLoadedFen(tags_.fen, *error_)) return false;
      error_->line = line;
      return true;
    }
    game_->fen.clear();
    game_->steps.clear();
    chainOpen_ = true;
    setupFromFenQuietly(START_FEN);
    return true;
  }

  void endGame() {
    if (!started_) startGame();
    gameOpen_ = false;
    started_ = false;
    tags_ = {};
  }

  bool readMovetext(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == ' ' || c == '\t' || c == '\r') {
        i++;
        continue;
      }
      if (c == ';') return true;  // a comment to the end of the line
      if (c == '{') {
        const size_t end = text.find('}', i);
        if (end == std::string::npos) {
          inComment_ = true;
          commentLine_ = error_->line;
          return true;
        }
        i = end + 1;
        continue;
      }
      if (c == '(') {
        if (variationDepth_ == 0) variationLine_ = error_->line;
        variationDepth_++;
        i++;
        continue;
      }
      // A brace closes only a comment that is open (its own branch above).
      if (c == '}') return fail("llave de cierre sin abrir");
      if (c == ')') {
        if (variationDepth_ == 0) return fail("parentesis de cierre sin abrir");
        variationDepth_--;
        i++;
        continue;
      }
      size_t end = i;
      while (end < text.size() && std::strchr(" \t\r{};()", text[end]) == nullptr) end++;
      std::string word = text.substr(i, end - i);
      i = end;
      if (variationDepth_ > 0 || word[0] == '$') continue;  // variations and numbered marks are skipped
      // A move number, with its dots, maybe joined to the move ("12.e4").
      size_t digits = 0;
      while (digits < word.size() && std::isdigit(static_cast<unsigned char>(word[digits]))) digits++;
      if (digits > 0 && digits < word.size() && word[digits] == '.') {
        while (digits < word.size() && word[digits] == '.') digits++;
        word = word.substr(digits);
        if (word.empty()) continue;
      }
      if (word == "1-0" || word == "0-1" || word == "1/2-1/2" || word == "*") {
        if (!gameOpen_) {
          gameOpen_ = true;
          tags_ = {};
        }
        if (!started_ && !startGame()) return false;
        endGame();
        continue;
      }
      if (!gameOpen_) {
        gameOpen_ = true;
        tags_ = {};
      }
      if (!started_ && !startGame()) return false;
      if (!playWord(word)) return false;
    }
    return true;
  }

  bool playWord(const std::string& word) {
    if (word == "--" || word == "Z0" || word == "0000") return fail("jugada nula " + word);
    if (!gameMoveFits()) return fail("la partida es demasiado larga");
    const SanMatch match = matchTypedMove(word.c_str(), Notation::PGN);
    switch (match.kind) {
      case SanMatch::NOT_A_MOVE: return fail(word + " no es una jugada");
      case SanMatch::NONE: return fail("jugada ilegal " + word);
      case SanMatch::LEAVES_KING_ATTACKED: return fail("la jugada " + word + " deja al rey en jaque");
      case SanMatch::SEVERAL: return fail("jugada ambigua " + word);
      case SanMatch::ONE: break;
    }
    const int side = sideIndex(sideToMove);
    const std::string name = tags_.players[side].empty() ? "?" : tags_.players[side];
    game_->steps.push_back({false, match.moves[0], playerNamed(name), name});
    playLegalMove(match.moves[0]);
    return true;
  }

  struct Tags {
    std::string fen;
    int fenLine = 0;
    std::string players[2];
  };
  const std::vector<SourceLine>& lines_;
  size_t line_ = 0;
  LoadError* error_ = nullptr;
  LoadedGame* game_ = nullptr;
  Tags tags_;
  bool gameOpen_ = false, started_ = false, anyGame_ = false, chainOpen_ = false, inComment_ = false;
  int variationDepth_ = 0;
  int commentLine_ = 0, variationLine_ = 0;
};

constexpr long MAX_FILE_BYTES = 4 << 20;

bool readLines(const char* path, std::vector<SourceLine>& lines, std::string& why) {
  VELMORA_ASSERT(path != nullptr && lines.empty());
  // Only a plain file: a device or a pipe could be read without end, or
  // wait for ever.
  struct stat st;
  if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "es una carpeta" : "no es un fichero normal";
    return false;
  }
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) {
    why = errno == ENOENT ? "no existe" : openFailure(errno);
    return false;
  }
  std::string text;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    text.append(chunk, n);
    if (static_cast<long>(text.size()) > MAX_FILE_BYTES) {
      std::fclose(f);
      why = "es demasiado grande";
      return false;
    }
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    why = "error de lectura";
    return false;
  }
  size_t start = 0;
  for (int number = 1; start <= text.size(); number++) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back({number, text.substr(start, end - start)});
    start = end + 1;
  }
  return true;
}

// The whole file: a FEN line (blank lines around it allowed), or PGN.
bool readFile(const std::vector<SourceLine>& lines, LoadedGame& game, LoadError& error) {
  for (const SourceLine& l : lines) {
    const std::string t = trimmed(l.text);
    if (t.empty()) continue;
    const std::vector<std::string> f = fields(t);
    if (f[0].find('/') == std::string::npos) break;  // no FEN: PGN
    // A FEN line must be the only line of the file.
    for (const SourceLine& other : lines)
      if (other.number != l.number && !trimmed(other.text).empty()) {
        error.line = other.number;
        error.reason = "tras el FEN no puede venir nada";
        return false;
      }
    error.line = l.number;
    game.fen = t;
    return setUpLoadedFen(t, error);
  }
  return PgnReader(lines).read(game, error);
}

std::string lineText(const std::vector<SourceLine>& lines, int number) {
  for (const SourceLine& l : lines)
    if (l.number == number) {
      std::string t = trimmed(l.text);
      if (t.size() > 60) t = t.substr(0, 57) + "...";
      return t;
    }
  return "";
}
}  // namespace

bool loadGame(const char* path) {
  VELMORA_ASSERT(path != nullptr);
  std::vector<SourceLine> lines;
  std::string why;
  if (!readLines(path, lines, why)) {
    std::printf(" No se puede leer el fichero %s: %s\n", path, why.c_str());
    return false;
  }
  // The file is read on the position itself; until it has been read whole,
  // everything it changes is put back as it was.
  auto before = std::make_unique<PositionWithGame>();
  savePosition(*before);
  const int savedLevel = level, savedDepth = maxDepth, savedSide = engineSide, savedTest = testMode,
            savedToGo = movesToGo;
  LoadedGame game;
  LoadError error;
  const bool read = readFile(lines, game, error);
  loadPosition(*before);
  level = savedLevel;
  maxDepth = savedDepth;
  engineSide = savedSide;
  testMode = savedTest;
  movesToGo = savedToGo;
  searchPly = 0;
  if (!read) {
    if (error.line > 0)
      std::printf(" No se ha cargado nada: %s, linea %d: \"%s\": %s\n", path, error.line,
                  lineText(lines, error.line).c_str(), error.reason.c_str());
    else
      std::printf(" No se ha cargado nada: %s: %s\n", path, error.reason.c_str());
    return false;
  }

  // The game as a new one: the start position of a new game, or the FEN;
  // the level chosen stays.
  if (game.fen.empty()) {
    newGame();
  } else {
    setupFromFenQuietly(game.fen.c_str());
    clearHashTables();
  }
  level = savedLevel;
  maxDepth = savedDepth;
  for (const LoadStep& s : game.steps) {
    if (s.sideSwitch) {
      setSideToMove(-sideToMove);
      continue;
    }
    playLegalMove(s.move);
    playerOfPly[gamePly] = s.player;
    loadedPlayerNames[gamePly] = s.name;
  }
  searchPly = 0;
  std::printf(" Partida cargada de %s (%d jugadas)\n", path, gamePly);
  return true;
}
