// Test double for Windows' password.cpl: VerifyScreenSavePwd answers as the test says in
// C:\orbelia-test\verify-answer.txt ("1" accepts, anything else or no file refuses) and
// appends one line per call to C:\orbelia-test\verify-calls.txt.
#include <windows.h>

#include <cstdio>

namespace {

constexpr const char* answerPath = "C:\\orbelia-test\\verify-answer.txt";
constexpr const char* callsPath = "C:\\orbelia-test\\verify-calls.txt";

bool readAnswer() {
  FILE* file = std::fopen(answerPath, "rb");
  if (file == nullptr) return false;
  const int first = std::fgetc(file);
  std::fclose(file);
  return first == '1';
}

void recordCall(HWND owner, bool accepted) {
  FILE* file = std::fopen(callsPath, "ab");
  if (file == nullptr) return;
  // The owner must be the saver's own live window, for the system prompt to sit on.
  std::fprintf(file, "owner=%p window=%d answer=%d\n", static_cast<void*>(owner),
               IsWindow(owner) != FALSE ? 1 : 0, accepted ? 1 : 0);
  std::fclose(file);
}

}  // namespace

// stdcall on 32-bit; the linker's --kill-at leaves the name undecorated.
extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND owner) {
  const bool accepted = readAnswer();
  recordCall(owner, accepted);
  return accepted ? TRUE : FALSE;
}
