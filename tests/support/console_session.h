// Console sessions for end-to-end tests: the engine's fixed texts, board
// diagrams, and transcripts of lines sent with the exact replies expected.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace console {

// The board diagram of console "D"; ranks from 8 down to 1, each eight
// characters (piece letters as the engine prints them, "." for empty).
std::string diagram(const std::vector<std::string>& ranks);

inline const std::string PROMPT = "Su jugada: ";
inline const std::string REFUSAL = "Jugada ilegal o Comando no reconocido\n";
inline const std::string WHITE_LINE = " BLANCAS JUEGAN \n\n";
inline const std::string BLACK_LINE = " NEGRAS JUEGAN  \n\n";
inline const std::string ILLEGAL_POSITION = "ERROR, POSICION ILEGAL \n";
// The banner, the side to move, the line that says where the help is.
inline const std::string HELP_HINT = " Escriba AYUDA (o HELP) para ver las ordenes\n";
inline const std::string FIRST_SCREEN = "Velmora II 1.08 ZU  " + WHITE_LINE + HELP_HINT + PROMPT;
inline const std::string START_DIAGRAM = diagram(
    {"tcadract", "pppppppp", "........", "........", "........", "........", "PPPPPPPP", "TCADRACT"});

// One exchange: the bytes sent (a line feed is added) and the whole output
// they give, up to and including the next prompt.
struct Step {
  std::string input;
  std::string reply;
};
struct Transcript {
  const char* name;
  std::vector<Step> steps;
};

// Starts the engine, checks the first screen, plays every step comparing the
// replies byte for byte, then closes the input: nothing more may be printed
// and the exit status must be 1.
void runTranscript(const Transcript& transcript);

// Test names and failure messages show a transcript by its name.
inline void PrintTo(const Transcript& transcript, std::ostream* out) { *out << transcript.name; }
inline std::string transcriptName(const testing::TestParamInfo<Transcript>& info) { return info.param.name; }

}  // namespace console
