#pragma once
#include "core/ui/Kit.h"
#include "stations/B.h"
#include "startup/ui/X.h"
#include "app/State.h"
