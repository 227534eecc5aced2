#pragma once

#include <string>
#include <string_view>

#include "LineList.h"

// Appends the full path of every file below `dir`, at any depth and depth
// first, whose name matches one of `masks`. Hidden and system entries count;
// folders whose search pattern no longer fits MAX_PATH are skipped.
void FindFiles(const std::string& dir, std::string_view masks, LineList& list);
