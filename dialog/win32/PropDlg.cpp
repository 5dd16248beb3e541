// The properties dialog: an in-memory dialog template, controls made from one table,
// pixel layout scaled to the monitor's DPI, and the scroller run on the About page.
#include "dialog/win32/PropDlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "dialog/Credits.h"
#include "dialog/Pictures.h"

namespace orbelia::dialog::win32 {
namespace {

constexpr const char* kCaption = "Orbelia Screensaver";
constexpr const char* kScrollerClass = "OrbeliaScrollText";
// The dialog font at 96 pixels per inch: the classic dialog face at 8 points.
constexpr const char* kDialogFace = "MS Shell Dlg";
constexpr int kDialogFontPt = 8;
// Client area and control places at 96 pixels per inch.
constexpr int kClientWidth = 313, kClientHeight = 223;
constexpr UINT kBaseDpi = 96;
// Posted when the tab control has switched pages, so that the scroller's loop does not run
// inside the tab control's own handling of the click.
constexpr UINT kPageChanged = WM_APP + 1;

enum ControlId : int {
  idPageControl = 100,
  idImage1,
  idLabel1,
  idCheckBox1,
  idTrackBar1,
};

enum class Parent { form, tabSheet1 };

struct ControlRow {
  HWND TPropDlg::*field;
  Parent parent;
  const char* className;
  const char* caption;
  int id;
  DWORD style;
  RECT bounds;  // left, top, width, height at 96 pixels per inch
};

// In creation order, which is also the order of the tab stops.
const ControlRow kControls[] = {
    {nullptr,
     Parent::form,
     WC_BUTTONA,
     "OK",
     IDOK,
     WS_TABSTOP | BS_DEFPUSHBUTTON,
     {79, 196, 75, 25}},
    {nullptr,
     Parent::form,
     WC_BUTTONA,
     "Cancel",
     IDCANCEL,
     WS_TABSTOP | BS_PUSHBUTTON,
     {159, 196, 75, 25}},
    {nullptr,
     Parent::form,
     WC_TABCONTROLA,
     "",
     idPageControl,
     WS_TABSTOP | WS_CLIPSIBLINGS,
     {4, 4, 308, 188}},
    {nullptr, Parent::tabSheet1, WC_STATICA, "", idImage1, SS_BITMAP, {0, 0, 120, 160}},
    {nullptr,
     Parent::tabSheet1,
     WC_BUTTONA,
     "Show Constellations",
     idCheckBox1,
     WS_TABSTOP | BS_AUTOCHECKBOX,
     {128, 4, 157, 17}},
    {nullptr,
     Parent::tabSheet1,
     WC_STATICA,
     "Camera focal length:",
     idLabel1,
     SS_LEFT | SS_NOPREFIX,
     {132, 32, 97, 13}},
    {nullptr,
     Parent::tabSheet1,
     TRACKBAR_CLASSA,
     "",
     idTrackBar1,
     WS_TABSTOP | TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS | TBS_FIXEDLENGTH,
     {128, 52, 169, 33}},
};
// The scroller on the About page, and its bounds inside it (pixels at 96 per inch).
constexpr int kScrollerWidth = 300, kScrollerHeight = 160;
constexpr int kScrollerLeftMargin = 10, kScrollerRightMargin = 290;
constexpr int kThumbLength = 12;

int Scale(int value, UINT dpi) { return MulDiv(value, static_cast<int>(dpi), kBaseDpi); }

// A dialog template with no controls: the controls come from the table above.
std::vector<WORD> DialogTemplate(DWORD style, const char* title) {
  DLGTEMPLATE header{};
  header.style = style;
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD));
  std::memcpy(words.data(), &header, sizeof(header));
  words.push_back(0);  // no menu
  words.push_back(0);  // the standard dialog class
  for (const char* c = title; *c != '\0'; ++c) words.push_back(static_cast<WORD>(*c));
  words.push_back(0);
  return words;
}

// The functions of newer Windows versions, looked up at run time.
template <typename Function>
Function LookUp(const char* library, const char* name) {
  HMODULE module = GetModuleHandleA(library);
  if (module == nullptr) module = LoadLibraryA(library);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

UINT DpiOf(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = LookUp<GetDpiForWindowFn>("user32.dll", "GetDpiForWindow");
  if (getDpiForWindow != nullptr) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi != 0) return dpi;
  }
  HDC dc = GetDC(window);
  const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSX) : 0;
  if (dc != nullptr) ReleaseDC(window, dc);
  return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

// Lets the dialog lay itself out on a DPI change instead of the system rescaling it.
void TakeOverDpiChanges(HWND dialog) {
  using SetBehaviorFn = BOOL(WINAPI*)(HWND, int, int);
  static const auto setBehavior = LookUp<SetBehaviorFn>("user32.dll", "SetDialogDpiChangeBehavior");
  constexpr int kDisableAll = 1;  // DDC_DISABLE_ALL
  if (setBehavior != nullptr) setBehavior(dialog, kDisableAll, kDisableAll);
}

// The themed page background that tab pages have.
void UseTabPageBackground(HWND page) {
  using EnableFn = HRESULT(WINAPI*)(HWND, DWORD);
  static const auto enable = LookUp<EnableFn>("uxtheme.dll", "EnableThemeDialogTexture");
  constexpr DWORD kEnableTab = 0x00000006;  // ETDT_ENABLETAB
  if (enable != nullptr) enable(page, kEnableTab);
}

RECT WindowRectForClient(int width, int height, DWORD style, DWORD exStyle, UINT dpi) {
  RECT rect{0, 0, width, height};
  using AdjustFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = LookUp<AdjustFn>("user32.dll", "AdjustWindowRectExForDpi");
  if (adjustForDpi == nullptr || !adjustForDpi(&rect, style, FALSE, exStyle, dpi)) {
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  }
  return rect;
}

HBITMAP CreateBitmap24(const PixelBuffer& picture) {
  if (picture.empty()) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) return bitmap;
  std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(Colour));
  return bitmap;
}

}  // namespace

TPropDlg::TPropDlg(HINSTANCE instance, HICON icon)
    : instance_(instance),
      icon_(icon),
      scrollerClass_(instance, kScrollerClass, &ScrollTextWindow::windowProc, 0, nullptr) {}

TPropDlg::~TPropDlg() {
  if (font_ != nullptr) DeleteObject(font_);
  if (image1Bitmap_ != nullptr) DeleteObject(image1Bitmap_);
}

ModalResult TPropDlg::ShowModal(PropertiesValues& values, platform::WindowHandle owner) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_TAB_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  values_ = &values;
  HWND ownerWindow = reinterpret_cast<HWND>(owner);
  owner_ = ownerWindow != nullptr && IsWindow(ownerWindow) ? ownerWindow : nullptr;
  result_ = ModalResult::mrCancel;
  closing_ = false;
  const std::vector<WORD> dialogTemplate =
      DialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, kCaption);
  DialogBoxIndirectParamA(instance_, reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
                          owner_, &TPropDlg::DialogProc, reinterpret_cast<LPARAM>(this));
  values_ = nullptr;
  return result_;
}

// --- window procedures -----------------------------------------------------------------

INT_PTR CALLBACK TPropDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<TPropDlg*>(lParam);
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    self->PropDlg = window;
  }
  auto* self = reinterpret_cast<TPropDlg*>(GetWindowLongPtrA(window, DWLP_USER));
  if (self == nullptr) return FALSE;
  // Nothing may unwind through the system's frames: a failing handler leaves the message to
  // the dialog's default handling.
  try {
    return self->HandleMessage(message, wParam, lParam);
  } catch (...) {
    return FALSE;
  }
}

INT_PTR CALLBACK TPropDlg::PageProc(HWND, UINT, WPARAM, LPARAM) {
  // The pages only hold controls; the dialog reads them directly.
  return FALSE;
}

INT_PTR TPropDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitDialog();
      return FALSE;  // the focus is set
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      if (LOWORD(wParam) == IDOK) {
        OKBtnClick();
        Close(ModalResult::mrOk);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        CancelBtnClick();
        Close(ModalResult::mrCancel);
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom == PageControl1 && header->code == TCN_SELCHANGE) {
        ShowActivePage();
        PostMessageA(PropDlg, kPageChanged, 0, 0);
      }
      return FALSE;
    }
    case kPageChanged:
      PageControl1Change();
      return TRUE;
    case WM_SYSCOMMAND:
      WMSysCommand(wParam);
      return FALSE;  // on to the default handling
    case WM_CLOSE: {
      bool canClose = true;
      FormCloseQuery(canClose);
      if (canClose) {
        FormClose();
        Close(ModalResult::mrCancel);
      }
      return TRUE;
    }
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      const POINT topLeft{suggested->left, suggested->top};
      Layout(HIWORD(wParam), &topLeft);
      return TRUE;
    }
    case WM_DESTROY:
      closing_ = true;
      if (FScroller) FScroller->scroller().StopScrolling();
      return FALSE;
    default:
      return FALSE;
  }
}

// --- handlers --------------------------------------------------------------------------

void TPropDlg::InitDialog() {
  TakeOverDpiChanges(PropDlg);
  if (icon_ != nullptr) {
    SendMessageA(PropDlg, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageA(PropDlg, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  }
  CreateControls();
  FormCreate();
  SendMessageA(TrackBar1, TBM_SETRANGEMIN, FALSE, kFocalLengthMin);
  SendMessageA(TrackBar1, TBM_SETRANGEMAX, FALSE, kFocalLengthMax);
  SendMessageA(TrackBar1, TBM_SETTICFREQ, 10, 0);
  SendMessageA(TrackBar1, TBM_SETPOS, TRUE,
               std::clamp(values_->focalLength, kFocalLengthMin, kFocalLengthMax));
  SendMessageA(CheckBox1, BM_SETCHECK, values_->showConstellations ? BST_CHECKED : BST_UNCHECKED,
               0);
  Layout(DpiOf(PropDlg), nullptr);
  SetFocus(OKBtn);
}

void TPropDlg::CreateControls() {
  // The pages lie over the tab control's display area, above it so that it never paints
  // over them; dialog navigation runs through the tab stops as a cycle all the same.
  for (const ControlRow& row : kControls) {
    if (row.parent == Parent::tabSheet1 && TabSheet1 == nullptr) {
      TabSheet1 = CreatePage(true);
      TabSheet2 = CreatePage(false);
    }
    HWND parent = row.parent == Parent::form ? PropDlg : TabSheet1;
    HWND control = CreateWindowExA(
        0, row.className, row.caption, WS_CHILD | WS_VISIBLE | row.style, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance_, nullptr);
    switch (row.id) {
      case IDOK:
        OKBtn = control;
        break;
      case IDCANCEL:
        CancelBtn = control;
        break;
      case idPageControl:
        PageControl1 = control;
        break;
      case idImage1:
        Image1 = control;
        break;
      case idLabel1:
        Label1 = control;
        break;
      case idCheckBox1:
        CheckBox1 = control;
        break;
      case idTrackBar1:
        TrackBar1 = control;
        break;
      default:
        break;
    }
  }
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<char*>("Configuration");
  SendMessageA(PageControl1, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  item.pszText = const_cast<char*>("About");
  SendMessageA(PageControl1, TCM_INSERTITEMA, 1, reinterpret_cast<LPARAM>(&item));
  SendMessageA(PageControl1, TCM_SETCURSEL, 0, 0);
  SetWindowPos(TabSheet2, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(TabSheet1, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

HWND TPropDlg::CreatePage(bool visible) {
  const std::vector<WORD> pageTemplate =
      DialogTemplate(WS_CHILD | DS_CONTROL | (visible ? WS_VISIBLE : 0), "");
  HWND page = CreateDialogIndirectParamA(instance_,
                                         reinterpret_cast<const DLGTEMPLATE*>(pageTemplate.data()),
                                         PropDlg, &TPropDlg::PageProc, 0);
  TakeOverDpiChanges(page);
  UseTabPageBackground(page);
  return page;
}

void TPropDlg::FormCreate() {
  FScroller = std::make_unique<ScrollTextWindow>(instance_, kScrollerClass);
  FScroller->setDefaultFace(kDialogFace);
  FScroller->create(TabSheet2, PropDlg);
  TScrollText& scroller = FScroller->scroller();
  scroller.Font = {"Courier New", 12, true, false};
  scroller.SetLines(creditLines());
}

void TPropDlg::ShowActivePage() {
  const bool about = SendMessageA(PageControl1, TCM_GETCURSEL, 0, 0) == 1;
  ShowWindow(TabSheet1, about ? SW_HIDE : SW_SHOW);
  ShowWindow(TabSheet2, about ? SW_SHOW : SW_HIDE);
}

void TPropDlg::PageControl1Change() {
  if (closing_ || !FScroller) return;
  TScrollText& scroller = FScroller->scroller();
  const bool about = SendMessageA(PageControl1, TCM_GETCURSEL, 0, 0) == 1;
  if (!about) {
    scroller.StopScrolling();
    return;
  }
  // Back on About while the previous run is still finishing its frame: that run starts
  // again from the first entry once it has returned, instead of a second run inside it.
  if (scroller.Running()) {
    restartScroller_ = true;
    return;
  }
  do {
    restartScroller_ = false;
    try {
      scroller.StartScrolling();
    } catch (const EConvertError&) {
      // A malformed font line ends the run; the last frame stays and the dialog goes on.
      return;
    }
  } while (restartScroller_ && !closing_ && SendMessageA(PageControl1, TCM_GETCURSEL, 0, 0) == 1);
}

void TPropDlg::OKBtnClick() {
  if (FScroller) FScroller->scroller().StopScrolling();
  const auto position = static_cast<std::int32_t>(SendMessageA(TrackBar1, TBM_GETPOS, 0, 0));
  values_->focalLength = std::clamp(position, kFocalLengthMin, kFocalLengthMax);
  values_->showConstellations = SendMessageA(CheckBox1, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TPropDlg::CancelBtnClick() {
  if (FScroller) FScroller->scroller().StopScrolling();
}

void TPropDlg::FormCloseQuery(bool& canClose) {
  if (FScroller) FScroller->scroller().StopScrolling();
  canClose = true;
}

void TPropDlg::FormClose() {
  if (FScroller) FScroller->scroller().StopScrolling();
}

void TPropDlg::WMSysCommand(WPARAM command) {
  // The low four bits of the command are the system's own.
  if ((command & 0xFFF0) == SC_CLOSE && FScroller) FScroller->scroller().StopScrolling();
}

void TPropDlg::Close(ModalResult result) {
  if (closing_) return;
  closing_ = true;
  result_ = result;
  EndDialog(PropDlg, static_cast<INT_PTR>(result));
}

// --- layout ----------------------------------------------------------------------------

void TPropDlg::ApplyFont(UINT dpi) {
  LOGFONTA logFont{};
  logFont.lfHeight = -MulDiv(kDialogFontPt, static_cast<int>(dpi), 72);
  logFont.lfWeight = FW_NORMAL;
  logFont.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(logFont.lfFaceName, kDialogFace, LF_FACESIZE);
  HFONT font = CreateFontIndirectA(&logFont);
  if (font == nullptr) return;
  for (HWND control : {OKBtn, CancelBtn, PageControl1, Label1, CheckBox1, TrackBar1}) {
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  if (font_ != nullptr) DeleteObject(font_);
  font_ = font;
}

void TPropDlg::SetPictures(UINT dpi) {
  HBITMAP bitmap =
      CreateBitmap24(scalePicture(configurationPicture(), Scale(120, dpi), Scale(160, dpi)));
  SendMessageA(Image1, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  if (image1Bitmap_ != nullptr) DeleteObject(image1Bitmap_);
  image1Bitmap_ = bitmap;

  TScrollText& scroller = FScroller->scroller();
  const int width = Scale(kScrollerWidth, dpi), height = Scale(kScrollerHeight, dpi);
  FScroller->setPixelsPerInch(static_cast<int>(dpi));
  scroller.SetForeImage(scalePicture(aboutForeground(), width, height));
  scroller.SetBackImage(scalePicture(aboutBackground(), width, height));
  scroller.ScrollBottom = height;
  scroller.ScrollTop = 0;
  scroller.LeftMargin = Scale(kScrollerLeftMargin, dpi);
  scroller.RightMargin = Scale(kScrollerRightMargin, dpi);
  scroller.Loaded();
}

void TPropDlg::Layout(UINT dpi, const POINT* topLeft) {
  dpi_ = dpi;
  ApplyFont(dpi);
  for (const ControlRow& row : kControls) {
    HWND control = GetDlgItem(row.parent == Parent::form ? PropDlg : TabSheet1, row.id);
    MoveWindow(control, Scale(row.bounds.left, dpi), Scale(row.bounds.top, dpi),
               Scale(row.bounds.right, dpi), Scale(row.bounds.bottom, dpi), FALSE);
  }
  // The label is as wide as its text, as an auto-sized label is.
  if (HDC dc = GetDC(Label1)) {
    HGDIOBJ old = SelectObject(dc, font_);
    SIZE extent{};
    char text[64] = {};
    const int length = GetWindowTextA(Label1, text, sizeof(text));
    GetTextExtentPoint32A(dc, text, length, &extent);
    SelectObject(dc, old);
    ReleaseDC(Label1, dc);
    SetWindowPos(Label1, nullptr, 0, 0, extent.cx, std::max<LONG>(extent.cy, Scale(13, dpi)),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SendMessageA(TrackBar1, TBM_SETTHUMBLENGTH, static_cast<WPARAM>(Scale(kThumbLength, dpi)), 0);

  // The pages fill the tab control's display area.
  RECT page{};
  GetClientRect(PageControl1, &page);
  SendMessageA(PageControl1, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  MapWindowPoints(PageControl1, PropDlg, reinterpret_cast<POINT*>(&page), 2);
  for (HWND sheet : {TabSheet1, TabSheet2}) {
    MoveWindow(sheet, page.left, page.top, page.right - page.left, page.bottom - page.top, FALSE);
  }

  TScrollText& scroller = FScroller->scroller();
  if (scroller.Running()) {
    // A run keeps the geometry it started with: end it and start again at the new size.
    restartScroller_ = true;
    scroller.StopScrolling();
  }
  SetPictures(dpi);
  FScroller->setBounds(0, 0, Scale(kScrollerWidth, dpi), Scale(kScrollerHeight, dpi));

  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(PropDlg, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(PropDlg, GWL_EXSTYLE));
  const RECT frame =
      WindowRectForClient(Scale(kClientWidth, dpi), Scale(kClientHeight, dpi), style, exStyle, dpi);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  POINT at{};
  if (topLeft != nullptr) {
    at = *topLeft;
  } else {
    // Centred on the work area of the monitor that holds the owner, or the primary one.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoA(
        MonitorFromWindow(owner_ != nullptr ? owner_ : PropDlg, MONITOR_DEFAULTTOPRIMARY),
        &monitor);
    const RECT& work = monitor.rcWork;
    at = {work.left + (work.right - work.left - width) / 2,
          work.top + (work.bottom - work.top - height) / 2};
  }
  SetWindowPos(PropDlg, nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(PropDlg, nullptr, TRUE);
}

}  // namespace orbelia::dialog::win32
