#pragma once
#include "stations/B.h"
