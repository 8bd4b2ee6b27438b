// The unit tests think with the front end's hooks connected, as the engine
// and the tool do.
#include "program/program.h"

namespace {
const bool connected = (connectSearchHooks(), true);
}  // namespace
