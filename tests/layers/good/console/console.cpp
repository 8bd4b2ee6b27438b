#include "console/console.h"
#include "game/game.h"
#include <game/notation.h>
#include <search/search.h>
  #  include   "position/position.h"
#include <gtest/gtest.h>
#include <vector>
