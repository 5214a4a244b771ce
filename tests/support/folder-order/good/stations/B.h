#pragma once
#include "core/A.h"
#include "startup/C.h"
#include "stations/E.h"
