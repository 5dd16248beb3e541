// Test double for Windows' password.cpl: VerifyScreenSavePwd answers as the test says in
// C:\orbelia-test\verify-answer.txt ("1" accepts, anything else or no file refuses; an
// optional second number keeps the "prompt" up that many milliseconds, pumping messages as
// the real prompt's modal loop does). Each call appends a "begin" line as it starts and an
// "end" line as it answers to C:\orbelia-test\verify-calls.txt, so nesting shows.
#include <windows.h>

#include <cstdarg>
#include <cstdio>

namespace {

constexpr const char* answerPath = "C:\\orbelia-test\\verify-answer.txt";
constexpr const char* callsPath = "C:\\orbelia-test\\verify-calls.txt";

struct Answer {
  bool accept = false;
  unsigned long holdMs = 0;
};

Answer readAnswer() {
  Answer answer;
  FILE* file = std::fopen(answerPath, "rb");
  if (file == nullptr) return answer;
  int accept = 0;
  if (std::fscanf(file, "%d %lu", &accept, &answer.holdMs) < 1) accept = 0;
  std::fclose(file);
  answer.accept = accept == 1;
  return answer;
}

// Dispatches the caller's messages (its timers keep ticking) for holdMs.
void holdPrompt(unsigned long holdMs) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < holdMs) {
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(10);
  }
}

void record(const char* format, ...) {
  FILE* file = std::fopen(callsPath, "ab");
  if (file == nullptr) return;
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(file, format, arguments);
  va_end(arguments);
  std::fclose(file);
}

}  // namespace

// stdcall on 32-bit; the linker's --kill-at leaves the name undecorated.
extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND owner) {
  // The owner must be the saver's own live window, for the system prompt to sit on.
  record("begin owner=%p window=%d\n", static_cast<void*>(owner), IsWindow(owner) != FALSE ? 1 : 0);
  const Answer answer = readAnswer();
  holdPrompt(answer.holdMs);
  record("end answer=%d\n", answer.accept ? 1 : 0);
  return answer.accept ? TRUE : FALSE;
}
