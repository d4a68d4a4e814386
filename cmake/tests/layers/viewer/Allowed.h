#pragma once
#include "app/low/Low.h"
