#pragma once
#include "core/A.h"
#include "app/ui/Shell.h"
