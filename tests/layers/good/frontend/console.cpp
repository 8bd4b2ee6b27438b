#include "frontend/frontend.h"
#include <frontend/frontend.h>
#include <search/search.h>
  #  include   "position/position.h"
#include <gtest/gtest.h>
#include <vector>
