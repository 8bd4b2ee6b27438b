#include "frontend/frontend.h"
#include <search/internal.h>
#include "search/internal.h"
#include <vector>
  #  include   <eval/terms.h>
