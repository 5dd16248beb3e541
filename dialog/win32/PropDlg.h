// TPropDlg: the properties dialog as a Win32 modal dialog with the common controls. Two
// pages on a tab control ("Configuration" with the constellation switch, the focal-length
// slider and a picture; "About" with the credits scroller), OK and Cancel below, laid out
// in pixels for the DPI of its monitor in the system's dialog font.
#pragma once

#include <windows.h>

#include <memory>

#include "dialog/PropertiesDialog.h"
#include "dialog/win32/ScrollTextWindow.h"
#include "platform/win32/WindowClass.h"

namespace orbelia::dialog::win32 {

class TPropDlg final : public PropertiesDialog {
 public:
  // icon: shown in the caption and the task switcher (may be null).
  TPropDlg(HINSTANCE instance, HICON icon);
  ~TPropDlg() override;
  TPropDlg(const TPropDlg&) = delete;
  TPropDlg& operator=(const TPropDlg&) = delete;

  ModalResult ShowModal(PropertiesValues& values, platform::WindowHandle owner) override;

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Handlers.
  void InitDialog();
  void FormCreate();
  void PageControl1Change();
  void OKBtnClick();
  void CancelBtnClick();
  void FormCloseQuery(bool& canClose);
  void FormClose();
  void WMSysCommand(WPARAM command);
  void Close(ModalResult result);

  void CreateControls();
  HWND CreatePage(bool visible);
  void ShowActivePage();
  // Places every control for dpi and sizes the dialog; keeps its top-left corner where
  // topLeft says, or centres it on its monitor when topLeft is null.
  void Layout(UINT dpi, const POINT* topLeft);
  void ApplyFont(UINT dpi);
  void SetPictures(UINT dpi);

  HINSTANCE instance_;
  HICON icon_;
  platform::win32::WindowClass scrollerClass_;
  PropertiesValues* values_ = nullptr;
  HWND owner_ = nullptr;
  ModalResult result_ = ModalResult::mrCancel;
  bool closing_ = false;
  bool restartScroller_ = false;
  UINT dpi_ = 96;

  HWND PropDlg = nullptr;
  HWND OKBtn = nullptr;
  HWND CancelBtn = nullptr;
  HWND PageControl1 = nullptr;
  HWND TabSheet1 = nullptr;
  HWND TabSheet2 = nullptr;
  HWND Image1 = nullptr;
  HWND Label1 = nullptr;
  HWND CheckBox1 = nullptr;
  HWND TrackBar1 = nullptr;
  std::unique_ptr<ScrollTextWindow> FScroller;
  HFONT font_ = nullptr;
  HBITMAP image1Bitmap_ = nullptr;
};

}  // namespace orbelia::dialog::win32
