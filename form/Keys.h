// The key table: which typed character does what, and the time scale's steps.
#pragma once

#include <cstdint>

namespace orbelia::form {

enum class KeyAction { randomTarget, faster, slower, selectTarget, endRequest };

struct KeyCommand {
  KeyAction action;
  std::uint32_t targetIndex = 0;  // for selectTarget: a row of the target table
};

// Characters are compared exactly; every character not in the table ends the saver.
KeyCommand commandForKey(char key);

inline constexpr float kMaxTimeScale = 30.0f;

// One press of plus (+1) or minus (−1): the tenth is added at double precision and the
// result stored as a 32-bit float before the bounds catch its drift.
float stepTimeScale(float timeScale, int direction);

}  // namespace orbelia::form
