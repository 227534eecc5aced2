#pragma once
// The small modal boxes the program needs, captioned with the
// application's title unless told otherwise.

#include <string>

// A box with the text and an OK button.
void ShowMessage(const std::string& text);
// A box with the question, Yes and No: whether Yes was chosen.
bool AskYesNo(const std::string& text);

// A prompt with a caption, a prompt line, one edit field, OK and Cancel: the
// entered text on OK, `initial` on Cancel.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& initial);

// Window classes, for programs that drive the boxes.
inline constexpr const char* kMessageBoxClass = "QuorvaneMessageBox";
inline constexpr const char* kInputBoxClass = "QuorvaneInputBox";
inline constexpr int kInputBoxEditId = 100;
inline constexpr int kMessageTextId = 101;
