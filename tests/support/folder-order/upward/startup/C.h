#pragma once
#include "core/A.h"
#include "stations/B.h"
