#pragma once
#include <cstdint>
#include <sys/time.h>
