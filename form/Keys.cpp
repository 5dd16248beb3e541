// The key table and the time-scale steps.
#include "form/Keys.h"

namespace orbelia::form {
namespace {

// The Moon (row 4) has no key, so from the digit 4 on the digits are one row further.
constexpr std::uint32_t kDigitTargets[10] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10};

}  // namespace

KeyCommand commandForKey(char key) {
  if (key >= '0' && key <= '9') return {KeyAction::selectTarget, kDigitTargets[key - '0']};
  switch (key) {
    case ' ':
      return {KeyAction::randomTarget};
    case '+':
      return {KeyAction::faster};
    case '-':
      return {KeyAction::slower};
    default:
      return {KeyAction::endRequest};
  }
}

float stepTimeScale(float timeScale, int direction) {
  auto next = static_cast<float>(static_cast<double>(timeScale) + direction * 0.1);
  if (next > kMaxTimeScale) next = kMaxTimeScale;
  if (next < 0.0f) next = 0.0f;
  return next;
}

}  // namespace orbelia::form
