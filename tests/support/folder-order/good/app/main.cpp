#pragma once
#include "stations/ui/W.h"
#include "app/ui/Shell.h"
