#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/LineList.h"

// Appends the full path of every file below `dir`, at any depth and depth
// first, whose name matches one of `masks`. Hidden and system entries count.
// Each folder is searched once, however many links lead to it; folders whose
// search pattern no longer fits MAX_PATH are skipped, and so are names that the
// ANSI code page cannot hold exactly and paths of MAX_PATH characters or more.
// `attributes` gets each file's attributes as the search found them, in the
// list's order (the search hands them over with the names, at no cost).
void FindFiles(const std::string& dir, std::string_view masks, LineList& list, std::vector<std::uint32_t>& attributes);
