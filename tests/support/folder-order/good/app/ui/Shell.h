#pragma once
#include "stations/ui/W.h"
