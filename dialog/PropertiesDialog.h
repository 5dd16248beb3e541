// What the main form needs of a properties dialog: the choices it shows and gives back,
// and a modal run over an optional owner window. The Win32 build supplies TPropDlg.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Platform.h"

namespace orbelia::dialog {

// The camera focal lengths the dialog's slider offers, in millimetres of a 35 mm frame.
inline constexpr std::int32_t kFocalLengthMin = 30;
inline constexpr std::int32_t kFocalLengthMax = 70;
inline constexpr std::int32_t kFocalLengthDefault = 50;

// The slider's position for a focal length: the nearest integer (ties to even), then
// clamped into the slider's range; a value that is not a number shows the default.
std::int32_t trackBarPosition(double focalLength);

// The Display page's lists, their choices in the order shown.
inline constexpr const char* kFrameRateChoices[] = {"Automatic", "60 frames a second",
                                                    "30 frames a second", "15 frames a second"};
inline constexpr const char* kShowOnChoices[] = {"Every monitor", "The primary monitor only"};

// A list's selection as the dialog reads it back: a position the list does not have (nothing
// chosen, or a failed query) gives the first choice, the default of both lists.
std::int32_t choiceIndex(std::int64_t selected, std::size_t choiceCount);

struct PropertiesValues {
  std::int32_t focalLength = kFocalLengthDefault;  // the slider, kFocalLengthMin..Max
  bool showConstellations = true;                  // the check box
  bool realSky = false;                            // the second check box
  // The Display page.
  std::int32_t frameRate = 0;  // a position in kFrameRateChoices
  bool moveText = false;
  bool showTime = false;
  bool primaryOnly = false;  // "Show on": the second of kShowOnChoices
};

enum class ModalResult { mrOk = 1, mrCancel = 2 };

class PropertiesDialog {
 public:
  virtual ~PropertiesDialog() = default;
  // Shows the dialog with values, modal over owner (0: ownerless, centred on the screen),
  // and returns when it closes. After mrOk values holds what the user chose; after
  // mrCancel (Cancel, Esc, the close box, or a dialog that could not be shown) it is
  // unchanged.
  virtual ModalResult ShowModal(PropertiesValues& values, platform::WindowHandle owner) = 0;
};

using PropertiesDialogFactory = std::function<std::unique_ptr<PropertiesDialog>()>;

}  // namespace orbelia::dialog
