// TPropDlg: the properties dialog as a Win32 modal dialog with the common controls. Three
// pages on a tab control ("Configuration" with the constellation switch, the focal-length
// slider and a picture; "About" with the credits scroller; "Display" with the frame rate, the
// moving text, the clock and the monitors to draw on), OK and Cancel below, laid out in pixels
// for the DPI of its monitor in the system's dialog font.
#pragma once

#include <windows.h>

#include <memory>

#include "dialog/PropertiesDialog.h"
#include "dialog/win32/ScrollTextWindow.h"
#include "platform/Platform.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/SystemLibrary.h"
#include "platform/win32/WindowBase.h"
#include "platform/win32/WindowClass.h"

namespace orbelia::dialog::win32 {

class TPropDlg final : public PropertiesDialog, private platform::win32::DialogBase {
  // The dialog's controls as one table (PropDlg.cpp): each row names the member it fills.
  friend struct ControlTable;

 public:
  // icon: shown in the caption and the task switcher (may be null).
  TPropDlg(HINSTANCE instance, HICON icon);
  ~TPropDlg() override;

  ModalResult ShowModal(PropertiesValues& values, platform::WindowHandle owner) override;

 private:
  // A page of the tab control: a child dialog that only holds controls, which the dialog
  // reads directly.
  class TabSheet final : public platform::win32::DialogBase {
   public:
    TabSheet() : DialogBase("dialog page message") {}
    HWND create(HINSTANCE instance, HWND dialog, bool visible);

   private:
    INT_PTR handleMessage(UINT, WPARAM, LPARAM) override { return FALSE; }
  };

  INT_PTR handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  INT_PTR onCommand(WPARAM wParam);
  void onNotify(const NMHDR& header);
  void onClose();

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

  void createControls();
  void addPages();
  void fillDisplayPage();
  void readDisplayPage();
  void showActivePage();
  bool aboutPageActive() const;
  void useDialogDpiBehaviour(HWND dialog) const;

  // The layout for dpi, in the order it runs: the font, every control's place, the label's
  // width, the pages over the tab control's display area, the scroller and its pictures, and
  // the dialog's own frame. The dialog keeps its top-left corner where topLeft says, or is
  // centred on its monitor when topLeft is null.
  void layOut(UINT dpi, const POINT* topLeft);
  void applyFont(UINT dpi);
  void placeControls(UINT dpi);
  void fitLabelToText(UINT dpi);
  void fillTabDisplayArea();
  void sizeScroller(UINT dpi);
  void showConfigurationPicture(UINT dpi);
  void placeDialog(UINT dpi, const POINT* topLeft);

  HINSTANCE instance_;
  HICON icon_;
  platform::win32::WindowClass scrollerClass_;
  platform::win32::DpiQuery dpi_;
  platform::win32::SystemLibrary uxtheme_;
  PropertiesValues* values_ = nullptr;
  HWND owner_ = nullptr;
  ModalResult result_ = ModalResult::mrCancel;
  bool closing_ = false;
  bool restartScroller_ = false;

  HWND PropDlg = nullptr;
  HWND OKBtn = nullptr;
  HWND CancelBtn = nullptr;
  HWND PageControl1 = nullptr;
  TabSheet TabSheet1;
  TabSheet TabSheet2;
  TabSheet DisplaySheet;
  HWND Image1 = nullptr;
  HWND Label1 = nullptr;
  HWND CheckBox1 = nullptr;
  HWND TrackBar1 = nullptr;
  HWND CheckBox2 = nullptr;  // the real sky
  // The Display page.
  HWND FrameRateLabel = nullptr;
  HWND FrameRateList = nullptr;
  HWND MoveTextBox = nullptr;
  HWND ShowTimeBox = nullptr;
  HWND ShowOnLabel = nullptr;
  HWND ShowOnList = nullptr;
  std::unique_ptr<ScrollTextWindow> FScroller;
  platform::win32::GdiObject dialogFont_;
  platform::win32::GdiObject configurationBitmap_;
};

}  // namespace orbelia::dialog::win32
