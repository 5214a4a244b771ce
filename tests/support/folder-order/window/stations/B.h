#pragma once
#include "core/A.h"
#include "stations/ui/W.h"
