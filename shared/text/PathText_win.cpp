#include "text/PathText.h"

#include "text/AnsiText.h"

bool IsValidPathName(const std::string& text) { return IsValidPathName(text, AnsiLeadBytes()); }
