#pragma once
#include <movegen/movegen.h>
#include "search/search.h"
