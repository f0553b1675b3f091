// The string utilities now live in core (core/StringUtil.h); this name still works for code
// written before the move.
#pragma once

#include "core/StringUtil.h"
