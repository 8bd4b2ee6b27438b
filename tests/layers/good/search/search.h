#pragma once
#include "position/position.h"
#include <position/position.h>
#include "search/internal.h"
#include <search/internal.h>
