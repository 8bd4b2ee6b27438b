#include "console/console.h"
#include <search/internal.h>
#include "search/internal.h"
#include <vector>
  #  include   <eval/terms.h>
#include "xboard/xboard.h"
#include <uci/uci.h>
#include "program/program.h"
#include "game/internal.h"
