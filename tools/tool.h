// Commands of the developer's tool; each returns the process exit status.
#pragma once

int usage(const char* text);  // prints "usage: velmora-tool TEXT", returns 2
bool parseInt(const char* text, int lo, int hi, int& out);

int perftCommand(int argc, char** argv);
int divideCommand(int argc, char** argv);
int fenCommand(int argc, char** argv);
int evalCommand(int argc, char** argv);
int seeCommand(int argc, char** argv);
int searchCommand(int argc, char** argv);
int benchCommand(int argc, char** argv);
int threadsCommand(int argc, char** argv);
