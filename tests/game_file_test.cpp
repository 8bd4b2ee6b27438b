// Games in files at the console, end to end over pipes: the game record of
// games with side switches, changes of player, edits, the test positions and
// take-backs, read back move for move by an independent PGN reader (Debian's
// pgn-extract; the tests are skipped where it is not installed); GUARDAR and
// CARGAR round trips; every refusal of both, after which the game is as it
// was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/console_session.h"
#include "support/engine_process.h"
#include "support/tool_run.h"

namespace {

using console::PROMPT;

// A folder of its own for each test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    char name[] = "/tmp/velmora-games-XXXXXX";
    if (mkdtemp(name) != nullptr) path_ = name;
  }
  ~TempFolder() {
    if (!path_.empty()) runCommand("rm -rf '" + path_ + "'");
  }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

class Console {
 public:
  Console() : engine_(engineBinary()) {
    EXPECT_EQ(engine_.readCount(console::FIRST_SCREEN.size()), console::FIRST_SCREEN);
  }
  std::string ask(const std::string& line, int timeoutMs = 60000) {
    EXPECT_TRUE(engine_.writeLine(line));
    return engine_.readUntil(PROMPT, timeoutMs);
  }
  EngineProcess& engine() { return engine_; }
  std::string readPrompt() { return engine_.readUntil(PROMPT); }

 private:
  EngineProcess engine_;
};

// The independent reader, or "" when it is not installed.
std::string pgnExtract() {
  for (const char* path : {"/usr/games/pgn-extract", "/usr/bin/pgn-extract"})
    if (access(path, X_OK) == 0) return path;
  return "";
}

// The moves of every game of the file as pgn-extract reads them, in UCI
// coordinates, one game after the other; what it reports on its error
// output goes to errors.
std::vector<std::vector<std::string>> readByPgnExtract(const std::string& file, std::string& errors) {
  const std::string errorFile = file + ".errors";
  const ToolRun run = runCommand(pgnExtract() + " -s -Wuci '" + file + "' 2>'" + errorFile + "'");
  errors = readFile(errorFile);
  std::vector<std::vector<std::string>> games;
  // Its promotion letters are upper case ("e7e8Q").
  const std::regex move("[a-h][1-8][a-h][1-8][QRBNqrbn]?");
  bool inMoves = false;
  for (const std::string& raw : run.lines) {
    std::string line = raw;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.empty() || line[0] == '[') {
      inMoves = false;
      continue;
    }
    if (!inMoves) games.emplace_back();
    inMoves = true;
    std::istringstream words(line);
    std::string w;
    while (words >> w)
      if (std::regex_match(w, move)) {
        for (char& ch : w) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        games.back().push_back(w);
      }
  }
  return games;
}

// The engine's moves in a reply ("Mi jugada: Pe7-e5", "Pb7xa8D"), in UCI
// coordinates.
std::vector<std::string> engineMoves(const std::string& reply) {
  static const std::regex played("Mi jugada: [PCATDR]([a-h][1-8])[-x]([a-h][1-8])([CATD]?)");
  std::vector<std::string> moves;
  for (auto it = std::sregex_iterator(reply.begin(), reply.end(), played); it != std::sregex_iterator(); ++it) {
    std::string m = (*it)[1].str() + (*it)[2].str();
    const std::string promotion = (*it)[3].str();
    if (!promotion.empty()) m += promotion == "C" ? 'n' : promotion == "A" ? 'b' : promotion == "T" ? 'r' : 'q';
    moves.push_back(m);
  }
  return moves;
}

// A game at the console: lines typed, the game's moves followed as they are
// made (coordinates typed, the engine's moves, take-backs, new starts).
struct Scenario {
  const char* name;
  std::vector<std::string> lines;
};

void PrintTo(const Scenario& s, std::ostream* out) { *out << s.name; }

const std::regex COORDINATES("[a-h][1-8][a-h][1-8][qrbn]?");
const std::string REFUSAL = "Jugada ilegal o Comando no reconocido\n";

// Plays the lines; returns the game's moves since its last start.
std::vector<std::string> play(Console& c, const std::vector<std::string>& lines) {
  std::vector<std::string> moves;
  for (const std::string& line : lines) {
    const bool restart = line == "NEW" || line.rfind("EDIT", 0) == 0 || line.rfind("TEST", 0) == 0;
    if (restart) moves.clear();
    if (line == "R" && moves.size() > 1) moves.pop_back();
    const std::string reply = c.ask(line, 120000);
    EXPECT_NE(reply, "") << "no prompt after " << line;
    EXPECT_EQ(reply.find(REFUSAL), std::string::npos) << line << " refused";
    // "TEST" and an empty line: the line waiting cuts each think short, and
    // is then refused.
    if (line == "TEST\n") {
      EXPECT_EQ(c.readPrompt(), REFUSAL + PROMPT);
    }
    if (std::regex_match(line, COORDINATES) && reply.find(REFUSAL) == std::string::npos) moves.push_back(line);
    std::vector<std::string> engine = engineMoves(reply);
    // The test positions each get one move; the record starts at the last.
    if (line.rfind("TEST", 0) == 0 && !engine.empty()) engine = {engine.back()};
    moves.insert(moves.end(), engine.begin(), engine.end());
  }
  return moves;
}

const std::string FAST = "N\n13\n2";  // the engine thinks two plies: the level dialogue's lines

const Scenario SCENARIOS[] = {
    {"SideSwitchMidGame", {FAST, "DOS", "e2e4", "e7e5", "g1f3", "C", "d2d4", "GO", "DOS", "c2c3"}},
    {"SideSwitchBeforeTheFirstMove", {FAST, "C", "GO", "e2e4"}},
    {"SideSwitchAtTheEnd", {FAST, "DOS", "e2e4", "e7e5", "C"}},
    {"TwoSwitchesInARow", {FAST, "DOS", "e2e4", "C", "C", "e7e5", "C", "d7d6"}},
    // GO mid-game: the engine takes over White, the person plays Black.
    {"GoMidGameChangesThePlayers", {FAST, "e2e4", "GO", "h7h6", "DOS", "c7c6"}},  // c6 blocks Bb5+
    {"EngineAsWhiteFromTheStart", {FAST, "GO", "h7h6"}},
    {"EditedPosition", {FAST, "EDIT\n#\nKe1\nPe7\nRh1\nc\nKa8\nPb7\n.", "DOS", "e7e8q", "a8a7", "h1h7", "C", "GO"}},
    {"TestPositionsThenPlay", {"TEST\n", "C", "FAST", "GO", "DOS", "C"}},
    {"TakeBacks", {FAST, "DOS", "e2e4", "e7e5", "g1f3", "R", "R", "d7d5", "e4d5", "C", "R", "b1c3"}},
    // Castling on both wings, en passant, promotions, captures.
    {"SpecialMoves",
     {"DOS", "e2e4", "d7d5", "e4e5", "f7f5", "e5f6", "b8c6", "f6g7", "c8e6", "g7h8q", "d8d7", "g1f3", "e8c8",
      "f1b5", "a7a6", "e1g1", "a6b5", "h8g8", "b5b4", "c2c4", "b4c3", "b2b3", "c3c2", "a2a3", "c2b1n"}},
    {"Mate", {"DOS", "f2f3", "e7e5", "g2g4", "d8h4"}},
    {"AutoPlay", {FAST, "AUTO"}},
};

class GameRecords : public testing::TestWithParam<Scenario> {};

// The record the console writes reads back move for move, in one game or in
// several (one for each stretch between side switches or changes of player),
// without a word from the reader; GUARDAR writes the same text PGN shows.
// Loaded again after NEW, the game's record and board are the same.
TEST_P(GameRecords, ReadBackByAnIndependentReaderAndLoadedAgain) {
  if (pgnExtract().empty()) GTEST_SKIP() << "pgn-extract is not installed";
  TempFolder folder;
  const std::string file = folder.file("game.pgn");
  Console c;
  std::vector<std::string> lines = GetParam().lines;
  for (std::string& l : lines)
    if (l == "FAST") l = FAST;
  const std::vector<std::string> moves = play(c, lines);
  const std::string shown = c.ask("PGN");
  ASSERT_EQ(c.ask("GUARDAR " + file), " Partida guardada en " + file + " (" + std::to_string(moves.size()) +
                                            " jugadas)\n" + PROMPT);
  const std::string saved = readFile(file);
  EXPECT_EQ(saved + "\n" + PROMPT, shown);

  std::string errors;
  const std::vector<std::vector<std::string>> games = readByPgnExtract(file, errors);
  EXPECT_EQ(errors, "") << saved;
  std::vector<std::string> read;
  for (const auto& g : games) read.insert(read.end(), g.begin(), g.end());
  EXPECT_EQ(read, moves) << saved;

  const std::string board = c.ask("D");
  EXPECT_EQ(c.ask("NEW"), PROMPT);
  const std::string loaded = c.ask("CARGAR " + file);
  EXPECT_EQ(loaded.rfind(" Partida cargada de " + file + " (" + std::to_string(moves.size()) + " jugadas)\n", 0), 0u)
      << loaded;
  EXPECT_EQ(c.ask("D"), board);
  EXPECT_EQ(c.ask("PGN"), shown);
}

INSTANTIATE_TEST_SUITE_P(Console, GameRecords, testing::ValuesIn(SCENARIOS),
                         [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// The record after a side switch holds no null move and starts the next
// game from the position, with the move number it had.
TEST(GameRecord, SideSwitchStartsANewGameFromThePosition) {
  Console c;
  c.ask("DOS");
  for (const char* m : {"e2e4", "e7e5", "g1f3"}) c.ask(m);
  c.ask("C");
  c.ask("d2d4");
  const std::string pgn = c.ask("PGN");
  EXPECT_EQ(pgn.find("--"), std::string::npos) << pgn;
  EXPECT_NE(pgn.find("\n\n1. e4 e5 2. Nf3 *\n\n[Event"), std::string::npos) << pgn;
  EXPECT_NE(pgn.find("[SetUp \"1\"]\n[FEN \"rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 1 3\"]\n\n"
                     "3. d4 *\n"),
            std::string::npos)
      << pgn;
}

// ---- CARGAR ----

TEST(LoadGame, FenLineContinuesFromItsPosition) {
  TempFolder folder;
  const std::string file = folder.file("position.fen");
  writeFile(file, "\n  4k3/8/8/8/8/8/4P3/4K3 b - - 0 1  \n\n");
  Console c;
  EXPECT_EQ(c.ask("CARGAR " + file), " Partida cargada de " + file + " (0 jugadas)\n" + console::BLACK_LINE + PROMPT);
  // A name in double quotes is the name without them.
  EXPECT_EQ(c.ask("CARGAR \"" + file + "\""),
            " Partida cargada de " + file + " (0 jugadas)\n" + console::BLACK_LINE + PROMPT);
  EXPECT_EQ(c.ask("D"), console::diagram({"....r...", "........", "........", "........", "........", "........",
                                          "....P...", "....R..."}) +
                            console::BLACK_LINE + PROMPT);
}

// The FEN's half-move clock and move number go on: the next move reaches the
// fifty-move rule, and the record numbers its moves from the FEN's.
TEST(LoadGame, FenClocksCarryOn) {
  TempFolder folder;
  const std::string file = folder.file("late.fen");
  writeFile(file, "8/8/8/4k3/8/8/8/R3K3 w - - 99 100\n");
  Console c;
  EXPECT_EQ(c.ask("CARGAR " + file), " Partida cargada de " + file + " (0 jugadas)\n" + console::WHITE_LINE + PROMPT);
  c.ask("DOS");
  EXPECT_EQ(c.ask("Ta3"), " Tablas por la regla de los cincuenta movimientos (1/2-1/2)\n" + PROMPT);
  const std::string pgn = c.ask("PGN");
  EXPECT_NE(pgn.find("[FEN \"8/8/8/4k3/8/8/8/R3K3 w - - 99 100\"]"), std::string::npos) << pgn;
  EXPECT_NE(pgn.find("\n100. Ra3 {Tablas por la regla de los cincuenta movimientos} 1/2-1/2\n"), std::string::npos)
      << pgn;
}

TEST(LoadGame, PgnFromAnotherProgramWithCommentsVariationsAndMarks) {
  TempFolder folder;
  const std::string file = folder.file("other.pgn");
  writeFile(file,
            "% a line for the reader's eyes only\n"
            "[Event \"Other\"]\n[White \"Ana\"]\n[Black \"Luis\"]\n[Result \"1-0\"]\n\n"
            "1. e4 {the king's pawn} e5 2. Nf3 (2. f4 exf4 (2... d5)) Nc6 $1 3. Bb5 a6 ; a comment\n"
            "4.Ba4 Nf6 5. O-O! Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 1-0\n\n"
            "[Event \"Second\"]\n\n1. d4 d5 *\n");
  Console c;
  // The last game of the file is the one loaded.
  EXPECT_EQ(c.ask("CARGAR " + file), " Partida cargada de " + file + " (2 jugadas)\n" + console::WHITE_LINE + PROMPT);
  writeFile(file,
            "[Event \"Other\"]\n[White \"Ana\"]\n[Black \"Luis\"]\n[Result \"1-0\"]\n\n"
            "1. e4 {the king's pawn} e5 2. Nf3 (2. f4 exf4 (2... d5)) Nc6 $1 3. Bb5 a6 ; a comment\n"
            "4.Ba4 Nf6 5. O-O! Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 1-0\n");
  EXPECT_EQ(c.ask("CARGAR " + file), " Partida cargada de " + file + " (17 jugadas)\n" + console::BLACK_LINE + PROMPT);
  const std::string pgn = c.ask("PGN");
  EXPECT_NE(pgn.find("[White \"Ana\"]\n[Black \"Luis\"]\n"), std::string::npos) << pgn;
  EXPECT_NE(pgn.find("\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3\nO-O 9. h3 *\n"),
            std::string::npos)
      << pgn;
  // The game goes on: take back, play.
  EXPECT_EQ(c.ask("DOS"), " Jugador-Jugador SI" + PROMPT);
  EXPECT_EQ(c.ask("R"), console::WHITE_LINE + PROMPT);
  EXPECT_EQ(c.ask("d4"), PROMPT);
}

struct Refusal {
  const char* name;
  const char* text;  // the file's text
  std::string message;  // after " No se ha cargado nada: FILE"
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }

const Refusal REFUSALS[] = {
    {"IllegalMove", "[Event \"x\"]\n\n1. e4 e5 2. Ke3 *\n", ", linea 3: \"1. e4 e5 2. Ke3 *\": jugada ilegal Ke3"},
    {"NoMove", "1. e4 e5 2. Nf9 *\n", ", linea 1: \"1. e4 e5 2. Nf9 *\": Nf9 no es una jugada"},
    {"AmbiguousMove", "[FEN \"4k3/8/8/8/8/8/4K3/R6R w - - 0 1\"]\n\n1. Rd1 *\n",
     ", linea 3: \"1. Rd1 *\": jugada ambigua Rd1"},
    {"SpanishLetters", "1. e4 e5 2. Cf3 *\n", ", linea 1: \"1. e4 e5 2. Cf3 *\": Cf3 no es una jugada"},
    {"LeavesTheKingInCheck", "[FEN \"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1\"]\n\n1. Nc3 *\n",
     ", linea 3: \"1. Nc3 *\": la jugada Nc3 deja al rey en jaque"},
    {"NullMove", "1. e4 -- 2. d4 *\n", ", linea 1: \"1. e4 -- 2. d4 *\": jugada nula --"},
    {"MalformedTag", "[Event \"x\"\n1. e4 *\n", ", linea 1: \"[Event \"x\"\": etiqueta mal formada"},
    {"CommentNeverClosed", "1. e4 { never closed\n\n", ", linea 1: \"1. e4 { never closed\": comentario sin cerrar"},
    {"VariationNeverClosed", "1. e4 (1. d4 d5\n", ", linea 1: \"1. e4 (1. d4 d5\": variante sin cerrar"},
    {"ParenthesisNeverOpened", "1. e4 ) e5 *\n", ", linea 1: \"1. e4 ) e5 *\": parentesis de cierre sin abrir"},
    // A stray brace once was read as an empty move, and inside a variation
    // it held the reader on the same character for ever.
    {"BraceNeverOpened", "1. e4 } e5 *\n", ", linea 1: \"1. e4 } e5 *\": llave de cierre sin abrir"},
    {"BraceNeverOpenedInAVariation", "1. e4 (1. d4 } d5) e5 *\n",
     ", linea 1: \"1. e4 (1. d4 } d5) e5 *\": llave de cierre sin abrir"},
    {"Empty", "  \n\n", ": el fichero no contiene ninguna partida"},
    {"FenShortOfASquare", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBN b KQkq - 0 1\n",
     ", linea 1: \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBN b KQkq - 0 1\": el FEN no tiene 8 filas de 8 "
     "casillas"},
    {"FenWithoutKing", "8/8/8/8/8/8/8/4K3 w - - 0 1\n",
     ", linea 1: \"8/8/8/8/8/8/8/4K3 w - - 0 1\": hace falta un rey de cada color"},
    {"FenPawnOnTheLastRank", "P3k3/8/8/8/8/8/8/4K3 w - - 0 1\n",
     ", linea 1: \"P3k3/8/8/8/8/8/8/4K3 w - - 0 1\": un peon en la primera o la ultima fila"},
    {"FenWithoutSide", "4k3/8/8/8/8/8/8/4K3\n", ", linea 1: \"4k3/8/8/8/8/8/8/4K3\": un FEN tiene de 2 a 6 campos"},
    {"FenThenMore", "4k3/8/8/8/8/8/8/4K3 w - - 0 1\n1. e4\n", ", linea 2: \"1. e4\": tras el FEN no puede venir nada"},
    {"FenTagOfAnImpossiblePosition", "[FEN \"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1\"]\n\n*\n",
     ", linea 1: \"[FEN \"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1\"]\": el rey del bando que no juega esta en jaque"},
};

class LoadRefusals : public testing::TestWithParam<Refusal> {};

// A refused file leaves the game, the board, the record and the level as
// they were.
TEST_P(LoadRefusals, NameTheLineAndLeaveTheGame) {
  TempFolder folder;
  const std::string file = folder.file("bad.pgn");
  writeFile(file, GetParam().text);
  Console c;
  EXPECT_EQ(c.ask("N\n13\n3"), " Nivel:  Ply: " + PROMPT);
  EXPECT_EQ(c.ask("DOS"), " Jugador-Jugador SI" + PROMPT);
  for (const char* m : {"e2e4", "e7e5", "g1f3"}) c.ask(m);
  const std::string board = c.ask("D"), pgn = c.ask("PGN");
  EXPECT_EQ(c.ask("CARGAR " + file), " No se ha cargado nada: " + file + GetParam().message + "\n" + PROMPT);
  EXPECT_EQ(c.ask("D"), board);
  EXPECT_EQ(c.ask("PGN"), pgn);
  EXPECT_EQ(c.ask("R"), console::WHITE_LINE + PROMPT);
  EXPECT_EQ(c.ask("g1f3"), PROMPT);
  // The depth chosen before still holds: a three-ply think.
  const std::string think = c.ask("GO");
  EXPECT_NE(think.find("Ply ( 3)"), std::string::npos);
  EXPECT_EQ(think.find("Ply ( 4)"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Console, LoadRefusals, testing::ValuesIn(REFUSALS),
                         [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A player's name with quotes and backslashes, read from its escaped form,
// is written escaped again, so that the record reads back as it was.
TEST(LoadGame, PlayerNamesWithQuotesAreWrittenAsRead) {
  TempFolder folder;
  const std::string file = folder.file("names.pgn"), again = folder.file("again.pgn");
  const std::string white = "[White \"Ana \\\"la Torre\\\" \\\\ 2\"]\n";
  writeFile(file, white + "[Black \"Luis\"]\n\n1. e4 e5 *\n");
  Console c;
  EXPECT_EQ(c.ask("CARGAR " + file), " Partida cargada de " + file + " (2 jugadas)\n" + console::WHITE_LINE + PROMPT);
  const std::string pgn = c.ask("PGN");
  EXPECT_NE(pgn.find("\n" + white), std::string::npos) << pgn;
  c.ask("GUARDAR " + again);
  EXPECT_EQ(c.ask("NEW"), PROMPT);
  EXPECT_EQ(c.ask("CARGAR " + again), " Partida cargada de " + again + " (2 jugadas)\n" + console::WHITE_LINE + PROMPT);
  EXPECT_EQ(c.ask("PGN"), pgn);
}

TEST(LoadGame, FilesThatCannotBeRead) {
  TempFolder folder;
  Console c;
  EXPECT_EQ(c.ask("CARGAR " + folder.file("none.pgn")),
            " No se puede leer el fichero " + folder.file("none.pgn") + ": no existe\n" + PROMPT);
  EXPECT_EQ(c.ask("CARGAR /tmp"), " No se puede leer el fichero /tmp: es una carpeta\n" + PROMPT);
  EXPECT_EQ(c.ask("CARGAR /dev/zero"), " No se puede leer el fichero /dev/zero: no es un fichero normal\n" + PROMPT);
  EXPECT_EQ(c.ask("CARGAR"), " Escriba CARGAR y el nombre del fichero, por ejemplo: cargar partida.pgn\n" + PROMPT);
  EXPECT_EQ(c.ask("D"), console::START_DIAGRAM + console::WHITE_LINE + PROMPT);
}

// ---- GUARDAR ----

TEST(SaveGame, NeverOverwritesWithoutSaying) {
  TempFolder folder;
  const std::string file = folder.file("Partida.PGN");  // the name keeps its case
  writeFile(file, "kept\n");
  Console c;
  const std::string question = " El fichero " + file + " ya existe. Escriba SI para sustituirlo: ";
  for (const char* answer : {"no", "", "sin"}) {
    ASSERT_TRUE(c.engine().writeLine("guardar " + file));
    EXPECT_EQ(c.engine().readUntil(question), question);
    EXPECT_EQ(c.ask(answer), " No se ha guardado nada\n" + PROMPT) << answer;
    EXPECT_EQ(readFile(file), "kept\n");
  }
  ASSERT_TRUE(c.engine().writeLine("GUARDAR " + file));
  EXPECT_EQ(c.engine().readUntil(question), question);
  EXPECT_EQ(c.ask("si"), " Partida guardada en " + file + " (0 jugadas)\n" + PROMPT);
  EXPECT_EQ(readFile(file) + "\n" + PROMPT, c.ask("PGN"));
}

// A device that is always full: the disk-full reason shows when the text
// is flushed, after the writing call itself has succeeded.
TEST(SaveGame, FullDiskIsNamed) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  Console c;
  const std::string question = " El fichero /dev/full ya existe. Escriba SI para sustituirlo: ";
  ASSERT_TRUE(c.engine().writeLine("GUARDAR /dev/full"));
  EXPECT_EQ(c.engine().readUntil(question), question);
  EXPECT_EQ(c.ask("SI"), " No se ha podido escribir el fichero /dev/full: el disco esta lleno\n" + PROMPT);
  EXPECT_EQ(c.ask("D"), console::START_DIAGRAM + console::WHITE_LINE + PROMPT);
}

TEST(SaveGame, PathsThatCannotBeWritten) {
  TempFolder folder;
  const std::string plain = folder.file("plain");
  writeFile(plain, "x\n");
  Console c;
  const std::string cannot = " No se puede escribir el fichero ";
  EXPECT_EQ(c.ask("GUARDAR " + folder.file("none/game.pgn")),
            cannot + folder.file("none/game.pgn") + ": la carpeta no existe\n" + PROMPT);
  EXPECT_EQ(c.ask("GUARDAR " + plain + "/game.pgn"),
            cannot + plain + "/game.pgn: una parte del camino no es una carpeta\n" + PROMPT);
  EXPECT_EQ(c.ask("GUARDAR /tmp"), cannot + "/tmp: es una carpeta\n" + PROMPT);
  EXPECT_EQ(c.ask("GUARDAR"), " Escriba GUARDAR y el nombre del fichero, por ejemplo: guardar partida.pgn\n" + PROMPT);
  EXPECT_EQ(readFile(plain), "x\n");
  EXPECT_EQ(c.ask("D"), console::START_DIAGRAM + console::WHITE_LINE + PROMPT);
}

}  // namespace
