// Commands of the developer's tool; each returns the process exit status.
#pragma once

int usage(const char* text);  // prints "usage: velmora-tool TEXT", returns 2
bool parseInt(const char* text, int lo, int hi, int& out);
// newGame, then the FEN; false, with a message on standard error, when it
// is no legal position.
bool setUpPosition(const char* fen);

int perftCommand(int argc, char** argv);
int divideCommand(int argc, char** argv);
int fenCommand(int argc, char** argv);
int evalCommand(int argc, char** argv);
int seeCommand(int argc, char** argv);
int searchCommand(int argc, char** argv);
int benchCommand(int argc, char** argv);
int threadsCommand(int argc, char** argv);
int depthTimeCommand(int argc, char** argv);
int bookCommand(int argc, char** argv);
