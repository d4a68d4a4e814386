#pragma once
#include "app/high/High.h"
