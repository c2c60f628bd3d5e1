/*
 * Shows a modal box that asks for one line of text. InputBox keeps a Request on its own stack and
 * passes its address through DialogBoxParamW to InputBoxProc, which fills the controls from it
 * and, on OK, writes the edited text back into it. The caller gets that text, or nothing for
 * another outcome.
 */
#include "ui-win32/InputBox.h"

#include "ui-win32/ErrorBox.h"
#include "ui-win32/ResourceIds.h"
#include "ui-win32/WideText.h"

namespace orvalis {

namespace {

// The references point to InputBox's arguments, which outlive the modal box; text is a copy, so
// the edit leaves the caller's string alone.
struct Request {
  const std::string& caption;
  const std::string& prompt;
  std::string text;
};

INT_PTR CALLBACK InputBoxProc(HWND box, UINT message, WPARAM w, LPARAM l) {
  return Guarded<INT_PTR>(box, FALSE, [&]() -> INT_PTR {
    switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(box, DWLP_USER, l);
      const auto* request = reinterpret_cast<const Request*>(l);
      SetWindowTextW(box, Widen(request->caption).c_str());
      SetDlgItemTextW(box, IDC_INPUT_PROMPT, Widen(request->prompt).c_str());
      SetDlgItemTextW(box, IDC_INPUT_TEXT, Widen(request->text).c_str());
      const HWND edit = GetDlgItem(box, IDC_INPUT_TEXT);
      SetFocus(edit);
      SendMessageW(edit, EM_SETSEL, 0, -1);
      return FALSE; // the focus is set
    }
    case WM_COMMAND:
      if (LOWORD(w) == IDOK) {
        auto* request = reinterpret_cast<Request*>(GetWindowLongPtrW(box, DWLP_USER));
        request->text = WindowText(GetDlgItem(box, IDC_INPUT_TEXT));
        EndDialog(box, IDOK);
        return TRUE;
      }
      if (LOWORD(w) == IDCANCEL) {
        EndDialog(box, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
    }
  });
}

} // namespace

std::optional<std::string> InputBox(HINSTANCE instance, HWND owner, const std::string& caption,
                                    const std::string& prompt, const std::string& text) {
  Request request{caption, prompt, text};
  const INT_PTR result = DialogBoxParamW(instance, L"INPUTBOX", owner, InputBoxProc,
                                         reinterpret_cast<LPARAM>(&request));
  // Cancel and a box that could not be created both end here.
  if (result != IDOK)
    return std::nullopt;
  return request.text;
}

} // namespace orvalis
