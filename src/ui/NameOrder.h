#pragma once

// The lists of the windows order names as the file selector does.
#include "selector/NameOrder.h"
