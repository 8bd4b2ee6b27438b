#pragma once
#include "../search/search.h"
#include "elsewhere/thing.h"
#include <tools/tool.h>
