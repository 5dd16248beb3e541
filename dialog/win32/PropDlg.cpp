// The properties dialog: an in-memory dialog template, controls made from one table,
// pixel layout scaled to the monitor's DPI, and the scroller run on the About page.
#include "dialog/win32/PropDlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "dialog/Credits.h"
#include "dialog/Pictures.h"

namespace orbelia::dialog::win32 {
namespace {

using platform::win32::scaleForDpi;

constexpr const char* kCaption = "Orbelia Screensaver";
constexpr const char* kScrollerClass = "OrbeliaScrollText";
// The dialog font: the classic dialog face at 8 points.
constexpr const char* kDialogFace = "MS Shell Dlg";
constexpr int kDialogFontPt = 8;
// Sizes and places below are in pixels at platform::kDesignDpi.
constexpr int kClientWidth = 313, kClientHeight = 223;
constexpr int kThumbLength = 12;
// The scroller on the About page, and the columns its text shows between.
constexpr int kScrollerWidth = 300, kScrollerHeight = 160;
constexpr int kScrollerLeftMargin = 10, kScrollerRightMargin = 290;
// The slider's ticks, in focal-length units.
constexpr int kTickSpacing = 10;
// Posted when the tab control has switched pages, so that the scroller's loop does not run
// inside the tab control's own handling of the click.
constexpr UINT kPageChanged = WM_APP + 1;

enum ControlId : int {
  idPageControl = 100,
  idImage1,
  idLabel1,
  idCheckBox1,
  idTrackBar1,
  idCheckBox2,
  idFrameRateLabel,
  idFrameRateList,
  idMoveTextBox,
  idShowTimeBox,
  idShowOnLabel,
  idShowOnList,
};

enum class Parent { form, tabSheet1, displaySheet };

// The tab control's pages, in the order of their tabs.
enum PageIndex : int { pageConfiguration, pageAbout, pageDisplay };

// A rectangle given as the form's resource gives it: left, top, width and height.
constexpr platform::Rect placed(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

// One control: the member that holds it, where it lives, what it is and where it goes.
struct ControlRow {
  HWND TPropDlg::*field;
  Parent parent;
  const char* className;
  const char* text;
  int id;
  DWORD style;
  platform::Rect designBounds;  // in the parent's client area at the design DPI
};

}  // namespace

// Every control, in creation order, which is also the order of the tab stops: the form and
// its first page, then the Display page.
struct ControlTable {
  static const ControlRow rows[8];
  static const ControlRow displayRows[6];
  // Where the control held in `field` goes, at the design DPI.
  static const platform::Rect& designBounds(HWND TPropDlg::*field) {
    const auto found = std::find_if(std::begin(rows), std::end(rows),
                                    [field](const ControlRow& row) { return row.field == field; });
    if (found != std::end(rows)) return found->designBounds;
    return std::find_if(std::begin(displayRows), std::end(displayRows),
                        [field](const ControlRow& row) { return row.field == field; })
        ->designBounds;
  }
};

// clang-format off
const ControlRow ControlTable::rows[8] = {
    // member                parent             class            text
    //   id             style                                           left, top, width, height
    {&TPropDlg::OKBtn,        Parent::form,      WC_BUTTONA,      "OK",
       IDOK,          WS_TABSTOP | BS_DEFPUSHBUTTON,                    placed(79, 196, 75, 25)},
    {&TPropDlg::CancelBtn,    Parent::form,      WC_BUTTONA,      "Cancel",
       IDCANCEL,      WS_TABSTOP | BS_PUSHBUTTON,                       placed(159, 196, 75, 25)},
    {&TPropDlg::PageControl1, Parent::form,      WC_TABCONTROLA,  "",
       idPageControl, WS_TABSTOP | WS_CLIPSIBLINGS,                     placed(4, 4, 308, 188)},
    {&TPropDlg::Image1,       Parent::tabSheet1, WC_STATICA,      "",
       idImage1,      SS_BITMAP,                                        placed(0, 0, 120, 160)},
    {&TPropDlg::CheckBox1,    Parent::tabSheet1, WC_BUTTONA,      "Show Constellations",
       idCheckBox1,   WS_TABSTOP | BS_AUTOCHECKBOX,                     placed(128, 4, 157, 17)},
    {&TPropDlg::Label1,       Parent::tabSheet1, WC_STATICA,      "Camera focal length:",
       idLabel1,      SS_LEFT | SS_NOPREFIX,                            placed(132, 32, 97, 13)},
    {&TPropDlg::TrackBar1,    Parent::tabSheet1, TRACKBAR_CLASSA, "",
       idTrackBar1,   WS_TABSTOP | TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS | TBS_FIXEDLENGTH,
                                                                        placed(128, 52, 169, 33)},
    // Below the slider, so that the page keeps its layout above it.
    {&TPropDlg::CheckBox2,    Parent::tabSheet1, WC_BUTTONA,      "Real sky",
       idCheckBox2,   WS_TABSTOP | BS_AUTOCHECKBOX,                     placed(128, 96, 157, 17)},
};

// A list's height includes its dropped-down part.
const ControlRow ControlTable::displayRows[6] = {
    {&TPropDlg::FrameRateLabel, Parent::displaySheet, WC_STATICA,   "Frame rate:",
       idFrameRateLabel, SS_LEFT | SS_NOPREFIX,                         placed(8, 11, 84, 13)},
    {&TPropDlg::FrameRateList,  Parent::displaySheet, WC_COMBOBOXA, "",
       idFrameRateList,  WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,    placed(96, 8, 190, 100)},
    {&TPropDlg::MoveTextBox,    Parent::displaySheet, WC_BUTTONA,   "Move the text slowly",
       idMoveTextBox,    WS_TABSTOP | BS_AUTOCHECKBOX,                  placed(8, 40, 270, 17)},
    {&TPropDlg::ShowTimeBox,    Parent::displaySheet, WC_BUTTONA,   "Show the time",
       idShowTimeBox,    WS_TABSTOP | BS_AUTOCHECKBOX,                  placed(8, 62, 270, 17)},
    {&TPropDlg::ShowOnLabel,    Parent::displaySheet, WC_STATICA,   "Show on:",
       idShowOnLabel,    SS_LEFT | SS_NOPREFIX,                         placed(8, 95, 84, 13)},
    {&TPropDlg::ShowOnList,     Parent::displaySheet, WC_COMBOBOXA, "",
       idShowOnList,     WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,    placed(96, 92, 190, 100)},
};
// clang-format on

namespace {

// A dialog template with no controls: the controls come from the table above.
std::vector<WORD> dialogTemplate(DWORD style, const char* title) {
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

const DLGTEMPLATE& asTemplate(const std::vector<WORD>& words) {
  return *reinterpret_cast<const DLGTEMPLATE*>(words.data());
}

}  // namespace

HWND TPropDlg::TabSheet::create(HINSTANCE instance, HWND dialog, bool visible) {
  const std::vector<WORD> words =
      dialogTemplate(WS_CHILD | DS_CONTROL | (visible ? WS_VISIBLE : 0), "");
  return createChild(instance, asTemplate(words), dialog);
}

TPropDlg::TPropDlg(HINSTANCE instance, HICON icon)
    : DialogBase("dialog message"),
      instance_(instance),
      icon_(icon),
      scrollerClass_(instance, kScrollerClass, 0, nullptr),
      uxtheme_("uxtheme.dll") {}

TPropDlg::~TPropDlg() = default;

ModalResult TPropDlg::ShowModal(PropertiesValues& values, platform::WindowHandle owner) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_TAB_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  values_ = &values;
  HWND ownerWindow = reinterpret_cast<HWND>(owner);
  owner_ = ownerWindow != nullptr && IsWindow(ownerWindow) ? ownerWindow : nullptr;
  result_ = ModalResult::mrCancel;
  closing_ = false;
  const std::vector<WORD> words =
      dialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, kCaption);
  runModal(instance_, asTemplate(words), owner_);
  values_ = nullptr;
  return result_;
}

// --- messages --------------------------------------------------------------------------

INT_PTR TPropDlg::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      PropDlg = hwnd();
      InitDialog();
      return FALSE;  // the focus is set
    case WM_COMMAND:
      return onCommand(wParam);
    case WM_NOTIFY:
      onNotify(*reinterpret_cast<const NMHDR*>(lParam));
      return FALSE;
    case kPageChanged:
      PageControl1Change();
      return TRUE;
    case WM_SYSCOMMAND:
      WMSysCommand(wParam);
      return FALSE;  // on to the default handling
    case WM_CLOSE:
      onClose();
      return TRUE;
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      const POINT topLeft{suggested->left, suggested->top};
      layOut(HIWORD(wParam), &topLeft);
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

INT_PTR TPropDlg::onCommand(WPARAM wParam) {
  if (HIWORD(wParam) != BN_CLICKED) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      OKBtnClick();
      Close(ModalResult::mrOk);
      return TRUE;
    case IDCANCEL:
      CancelBtnClick();
      Close(ModalResult::mrCancel);
      return TRUE;
    default:
      return FALSE;
  }
}

void TPropDlg::onNotify(const NMHDR& header) {
  if (header.hwndFrom == PageControl1 && header.code == TCN_SELCHANGE) {
    showActivePage();
    PostMessageA(PropDlg, kPageChanged, 0, 0);
  }
}

void TPropDlg::onClose() {
  bool canClose = true;
  FormCloseQuery(canClose);
  if (!canClose) return;
  FormClose();
  Close(ModalResult::mrCancel);
}

// --- handlers --------------------------------------------------------------------------

void TPropDlg::InitDialog() {
  useDialogDpiBehaviour(PropDlg);
  if (icon_ != nullptr) {
    SendMessageA(PropDlg, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageA(PropDlg, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  }
  createControls();
  FormCreate();
  SendMessageA(TrackBar1, TBM_SETRANGEMIN, FALSE, kFocalLengthMin);
  SendMessageA(TrackBar1, TBM_SETRANGEMAX, FALSE, kFocalLengthMax);
  SendMessageA(TrackBar1, TBM_SETTICFREQ, kTickSpacing, 0);
  SendMessageA(TrackBar1, TBM_SETPOS, TRUE,
               std::clamp(values_->focalLength, kFocalLengthMin, kFocalLengthMax));
  SendMessageA(CheckBox1, BM_SETCHECK, values_->showConstellations ? BST_CHECKED : BST_UNCHECKED,
               0);
  SendMessageA(CheckBox2, BM_SETCHECK, values_->realSky ? BST_CHECKED : BST_UNCHECKED, 0);
  fillDisplayPage();
  layOut(dpi_.ofWindow(PropDlg), nullptr);
  SetFocus(OKBtn);
}

void TPropDlg::createControls() {
  // The pages lie over the tab control's display area, above it so that it never paints
  // over them; dialog navigation runs through the tab stops as a cycle all the same.
  for (const ControlRow& row : ControlTable::rows) {
    if (row.parent == Parent::tabSheet1 && TabSheet1.hwnd() == nullptr) addPages();
    HWND parent = row.parent == Parent::form ? PropDlg : TabSheet1.hwnd();
    this->*row.field = CreateWindowExA(
        0, row.className, row.text, WS_CHILD | WS_VISIBLE | row.style, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance_, nullptr);
  }
  for (const ControlRow& row : ControlTable::displayRows) {
    this->*row.field =
        CreateWindowExA(0, row.className, row.text, WS_CHILD | WS_VISIBLE | row.style, 0, 0, 0, 0,
                        DisplaySheet.hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)),
                        instance_, nullptr);
  }
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<char*>("Configuration");
  SendMessageA(PageControl1, TCM_INSERTITEMA, pageConfiguration, reinterpret_cast<LPARAM>(&item));
  item.pszText = const_cast<char*>("About");
  SendMessageA(PageControl1, TCM_INSERTITEMA, pageAbout, reinterpret_cast<LPARAM>(&item));
  item.pszText = const_cast<char*>("Display");
  SendMessageA(PageControl1, TCM_INSERTITEMA, pageDisplay, reinterpret_cast<LPARAM>(&item));
  SendMessageA(PageControl1, TCM_SETCURSEL, pageConfiguration, 0);
  for (const TabSheet* sheet : {&DisplaySheet, &TabSheet2, &TabSheet1}) {
    SetWindowPos(sheet->hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TPropDlg::addPages() {
  // The themed page background that tab pages have (ETDT_ENABLETAB).
  using EnableThemeTextureFn = HRESULT(WINAPI*)(HWND, DWORD);
  const auto enableThemeTexture =
      uxtheme_.function<EnableThemeTextureFn>("EnableThemeDialogTexture");
  constexpr DWORD kEnableTab = 0x00000006;
  for (auto [sheet, visible] : {std::pair{&TabSheet1, true}, std::pair{&TabSheet2, false},
                                std::pair{&DisplaySheet, false}}) {
    HWND page = sheet->create(instance_, PropDlg, visible);
    useDialogDpiBehaviour(page);
    if (enableThemeTexture != nullptr) enableThemeTexture(page, kEnableTab);
  }
}

// Lets the dialog lay itself out on a DPI change instead of the system rescaling it.
void TPropDlg::useDialogDpiBehaviour(HWND dialog) const {
  using SetBehaviourFn = BOOL(WINAPI*)(HWND, int, int);
  const auto setBehaviour =
      platform::win32::user32().function<SetBehaviourFn>("SetDialogDpiChangeBehavior");
  constexpr int kDisableAll = 1;  // DDC_DISABLE_ALL
  if (setBehaviour != nullptr && dialog != nullptr) setBehaviour(dialog, kDisableAll, kDisableAll);
}

void TPropDlg::FormCreate() {
  FScroller = std::make_unique<ScrollTextWindow>(scrollerClass_);
  FScroller->setDefaultFace(kDialogFace);
  FScroller->create(TabSheet2.hwnd(), PropDlg);
  TScrollText& scroller = FScroller->scroller();
  scroller.Font = {"Courier New", 12, true, false};
  scroller.SetLines(creditLines());
}

bool TPropDlg::aboutPageActive() const {
  return SendMessageA(PageControl1, TCM_GETCURSEL, 0, 0) == pageAbout;
}

void TPropDlg::showActivePage() {
  const LRESULT page = SendMessageA(PageControl1, TCM_GETCURSEL, 0, 0);
  ShowWindow(TabSheet1.hwnd(), page == pageConfiguration ? SW_SHOW : SW_HIDE);
  ShowWindow(TabSheet2.hwnd(), page == pageAbout ? SW_SHOW : SW_HIDE);
  ShowWindow(DisplaySheet.hwnd(), page == pageDisplay ? SW_SHOW : SW_HIDE);
}

void TPropDlg::fillDisplayPage() {
  for (const char* choice : kFrameRateChoices) {
    SendMessageA(FrameRateList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice));
  }
  for (const char* choice : kShowOnChoices) {
    SendMessageA(ShowOnList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice));
  }
  SendMessageA(FrameRateList, CB_SETCURSEL,
               static_cast<WPARAM>(choiceIndex(values_->frameRate, std::size(kFrameRateChoices))),
               0);
  SendMessageA(ShowOnList, CB_SETCURSEL, values_->primaryOnly ? 1 : 0, 0);
  SendMessageA(MoveTextBox, BM_SETCHECK, values_->moveText ? BST_CHECKED : BST_UNCHECKED, 0);
  SendMessageA(ShowTimeBox, BM_SETCHECK, values_->showTime ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TPropDlg::readDisplayPage() {
  values_->frameRate =
      choiceIndex(SendMessageA(FrameRateList, CB_GETCURSEL, 0, 0), std::size(kFrameRateChoices));
  values_->primaryOnly =
      choiceIndex(SendMessageA(ShowOnList, CB_GETCURSEL, 0, 0), std::size(kShowOnChoices)) == 1;
  values_->moveText = SendMessageA(MoveTextBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
  values_->showTime = SendMessageA(ShowTimeBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TPropDlg::PageControl1Change() {
  if (closing_ || !FScroller) return;
  TScrollText& scroller = FScroller->scroller();
  if (!aboutPageActive()) {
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
  } while (restartScroller_ && !closing_ && aboutPageActive());
}

void TPropDlg::OKBtnClick() {
  if (FScroller) FScroller->scroller().StopScrolling();
  const auto position = static_cast<std::int32_t>(SendMessageA(TrackBar1, TBM_GETPOS, 0, 0));
  values_->focalLength = std::clamp(position, kFocalLengthMin, kFocalLengthMax);
  values_->showConstellations = SendMessageA(CheckBox1, BM_GETCHECK, 0, 0) == BST_CHECKED;
  values_->realSky = SendMessageA(CheckBox2, BM_GETCHECK, 0, 0) == BST_CHECKED;
  readDisplayPage();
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

void TPropDlg::layOut(UINT dpi, const POINT* topLeft) {
  applyFont(dpi);
  placeControls(dpi);
  fitLabelToText(dpi);
  fillTabDisplayArea();
  sizeScroller(dpi);
  showConfigurationPicture(dpi);
  placeDialog(dpi, topLeft);
  InvalidateRect(PropDlg, nullptr, TRUE);
}

void TPropDlg::applyFont(UINT dpi) {
  LOGFONTA logFont{};
  logFont.lfHeight = -fontPixelHeight(kDialogFontPt, static_cast<int>(dpi));
  logFont.lfWeight = FW_NORMAL;
  logFont.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(logFont.lfFaceName, kDialogFace, LF_FACESIZE);
  platform::win32::GdiObject font(CreateFontIndirectA(&logFont));
  if (!font) return;
  for (HWND control :
       {OKBtn, CancelBtn, PageControl1, Label1, CheckBox1, TrackBar1, CheckBox2, FrameRateLabel,
        FrameRateList, MoveTextBox, ShowTimeBox, ShowOnLabel, ShowOnList}) {
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
  }
  // The controls hold the new font now: the old one may go.
  dialogFont_ = std::move(font);
}

void TPropDlg::placeControls(UINT dpi) {
  for (const ControlRow& row : ControlTable::rows) {
    const platform::Rect& r = row.designBounds;
    MoveWindow(this->*row.field, scaleForDpi(r.left, dpi), scaleForDpi(r.top, dpi),
               scaleForDpi(r.width(), dpi), scaleForDpi(r.height(), dpi), FALSE);
  }
  for (const ControlRow& row : ControlTable::displayRows) {
    const platform::Rect& r = row.designBounds;
    MoveWindow(this->*row.field, scaleForDpi(r.left, dpi), scaleForDpi(r.top, dpi),
               scaleForDpi(r.width(), dpi), scaleForDpi(r.height(), dpi), FALSE);
  }
  SendMessageA(TrackBar1, TBM_SETTHUMBLENGTH, static_cast<WPARAM>(scaleForDpi(kThumbLength, dpi)),
               0);
}

void TPropDlg::fitLabelToText(UINT dpi) {
  // The label is as wide as its text, as an auto-sized label is, and at least as tall as
  // its place.
  const int labelHeight = ControlTable::designBounds(&TPropDlg::Label1).height();
  SIZE extent{};
  {
    const platform::win32::WindowDc dc(Label1);
    if (!dc) return;
    platform::win32::SelectedObject font(dc.get(), dialogFont_.get());
    char text[64] = {};
    const int length = GetWindowTextA(Label1, text, sizeof(text));
    GetTextExtentPoint32A(dc.get(), text, length, &extent);
  }
  SetWindowPos(Label1, nullptr, 0, 0, extent.cx,
               std::max<LONG>(extent.cy, scaleForDpi(labelHeight, dpi)),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TPropDlg::fillTabDisplayArea() {
  RECT page{};
  GetClientRect(PageControl1, &page);
  SendMessageA(PageControl1, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  MapWindowPoints(PageControl1, PropDlg, reinterpret_cast<POINT*>(&page), 2);
  for (const TabSheet* sheet : {&TabSheet1, &TabSheet2, &DisplaySheet}) {
    MoveWindow(sheet->hwnd(), page.left, page.top, page.right - page.left, page.bottom - page.top,
               FALSE);
  }
}

void TPropDlg::sizeScroller(UINT dpi) {
  TScrollText& scroller = FScroller->scroller();
  if (scroller.Running()) {
    // A run keeps the geometry it started with: end it and start again at the new size.
    restartScroller_ = true;
    scroller.StopScrolling();
  }
  const int width = scaleForDpi(kScrollerWidth, dpi), height = scaleForDpi(kScrollerHeight, dpi);
  FScroller->setPixelsPerInch(static_cast<int>(dpi));
  scroller.SetForeImage(scalePicture(aboutForeground(), width, height));
  scroller.SetBackImage(scalePicture(aboutBackground(), width, height));
  scroller.ScrollBottom = height;
  scroller.ScrollTop = 0;
  scroller.LeftMargin = scaleForDpi(kScrollerLeftMargin, dpi);
  scroller.RightMargin = scaleForDpi(kScrollerRightMargin, dpi);
  scroller.Loaded();
  FScroller->setBounds(0, 0, width, height);
}

void TPropDlg::showConfigurationPicture(UINT dpi) {
  const platform::Rect& place = ControlTable::designBounds(&TPropDlg::Image1);
  const PixelBuffer picture = scalePicture(configurationPicture(), scaleForDpi(place.width(), dpi),
                                           scaleForDpi(place.height(), dpi));
  platform::win32::GdiObject bitmap =
      platform::win32::createBitmap32(picture.pixels.data(), picture.width, picture.height);
  SendMessageA(Image1, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.get()));
  // The control shows the new bitmap now: the old one may go.
  configurationBitmap_ = std::move(bitmap);
}

void TPropDlg::placeDialog(UINT dpi, const POINT* topLeft) {
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(PropDlg, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(PropDlg, GWL_EXSTYLE));
  const RECT frame = dpi_.frameForClient(scaleForDpi(kClientWidth, dpi),
                                         scaleForDpi(kClientHeight, dpi), style, exStyle, dpi);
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
}

}  // namespace orbelia::dialog::win32
