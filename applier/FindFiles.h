#pragma once

#include <string>
#include <string_view>

#include "text/LineList.h"

// Appends the full path of every file below `dir`, at any depth and depth
// first, whose name matches one of `masks`. Hidden and system entries count.
// Each folder is searched once, however many links lead to it; folders whose
// search pattern no longer fits MAX_PATH are skipped, and so are names that the
// ANSI code page cannot hold exactly and paths of MAX_PATH characters or more.
void FindFiles(const std::string& dir, std::string_view masks, LineList& list);
