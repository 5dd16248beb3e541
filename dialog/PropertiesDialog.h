// What the main form needs of a properties dialog: the two choices it shows and gives back,
// and a modal run over an optional owner window. The Win32 build supplies TPropDlg.
#pragma once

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

struct PropertiesValues {
  std::int32_t focalLength = kFocalLengthDefault;  // the slider, kFocalLengthMin..Max
  bool showConstellations = true;                  // the check box
  bool realSky = false;                            // the second check box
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
