#include "ui/Dialogs.h"

#include <windows.h>

#include <vector>

#include "ui/Application.h"
#include "ui/Window.h"

namespace {

// With OK alone, or, for a question, Yes and No (a close or Esc answers No).
class MessageWindow : public TModalWindow {
 public:
  explicit MessageWindow(const std::string& text, bool question = false) : question_(question) {
    const auto [width, height] = TextSize(text);
    const int clientWidth = (width < 160 ? 160 : width) + 24;
    const int buttonTop = height + 24;
    std::vector<ControlSpec> controls{{ControlKind::Label, kMessageTextId, 12, 12, clientWidth - 24, height, text}};
    if (question) {
      controls.push_back({ControlKind::DefaultButton, IDYES, clientWidth / 2 - 80, buttonTop, 75, 23, "&Yes"});
      controls.push_back({ControlKind::Button, IDNO, clientWidth / 2 + 5, buttonTop, 75, 23, "&No"});
    } else {
      controls.push_back({ControlKind::DefaultButton, IDOK, (clientWidth - 75) / 2, buttonTop, 75, 23, "OK"});
    }
    Create({kMessageBoxClass, TApplication::Instance().Title(), clientWidth, buttonTop + 35}, controls,
           TApplication::Instance().DialogOwner());
  }

 protected:
  void OnCommand(int id, int) override {
    if (!question_ && (id == IDOK || id == IDCANCEL)) EndModal(IDOK);
    if (question_ && (id == IDYES || id == IDNO || id == IDCANCEL)) EndModal(id == IDYES ? IDYES : IDNO);
  }

 private:
  // The text's size in 96-dpi units, wrapped at about 400.
  static std::pair<int, int> TextSize(const std::string& text) {
    const UniqueGdiObject font(CreateMessageFont());
    const RECT wrapAt{0, 0, Scale(400), 0};
    const RECT bounds = MeasuredText(nullptr, font.get(), text, DT_WORDBREAK | DT_NOPREFIX, wrapAt).value_or(wrapAt);
    const int dpi = ScreenPixelsPerInch();
    return {::MulDiv(bounds.right, 96, dpi) + 2, ::MulDiv(bounds.bottom, 96, dpi) + 2};
  }

  bool question_;
};

class InputWindow : public TModalWindow {
 public:
  InputWindow(const std::string& caption, const std::string& prompt, const std::string& initial) {
    Create({kInputBoxClass, caption, 300, 104},
           {{ControlKind::Label, kMessageTextId, 12, 12, 276, 16, prompt},
            {ControlKind::Edit, kInputBoxEditId, 12, 32, 276, 23, initial},
            {ControlKind::DefaultButton, IDOK, 132, 68, 75, 23, "OK"},
            {ControlKind::Button, IDCANCEL, 213, 68, 75, 23, "Cancel"}},
           TApplication::Instance().DialogOwner());
  }

  std::string text;

 protected:
  void OnCommand(int id, int) override {
    // Copied before the loop ends, so that InputBox finds it in `text`; on Cancel the field is not
    // read.
    if (id == IDOK) text = ControlText(kInputBoxEditId);
    if (id == IDOK || id == IDCANCEL) EndModal(id);
  }
};

}  // namespace

void ShowMessage(const std::string& text) {
  MessageWindow window(text);
  if (window.Handle()) window.ShowModal();
}

bool AskYesNo(const std::string& text) {
  MessageWindow window(text, true);
  return window.Handle() && window.ShowModal() == IDYES;
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& initial) {
  InputWindow window(caption, prompt, initial);
  if (!window.Handle()) return initial;
  ::SetFocus(window.Control(kInputBoxEditId));
  return window.ShowModal() == IDOK ? window.text : initial;
}
