// Loaded into the running saver by display-power.exe: tells the saver's window, from inside its
// own process (the message carries a pointer), that the console display went off or came on,
// as Windows does with WM_POWERBROADCAST. Built twice: display-off.dll and display-on.dll.
#include <windows.h>

#ifndef ORBELIA_DISPLAY_STATE
#error "build with -DORBELIA_DISPLAY_STATE=0 (off) or 1 (on)"
#endif

namespace {

// POWERBROADCAST_SETTING with its one DWORD of data.
struct DisplayStateMessage {
  GUID setting;
  DWORD dataLength;
  DWORD state;
};

constexpr GUID kConsoleDisplayState = {
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
constexpr WPARAM kPowerSettingChange = 0x8013;

DWORD WINAPI tellTheSaver(LPVOID) {
  HWND window = FindWindowA("OrbeliaForm", nullptr);
  DWORD processId = 0;
  if (window != nullptr) GetWindowThreadProcessId(window, &processId);
  if (window == nullptr || processId != GetCurrentProcessId()) return 1;
  DisplayStateMessage message{kConsoleDisplayState, sizeof(DWORD), ORBELIA_DISPLAY_STATE};
  SendMessageA(window, WM_POWERBROADCAST, kPowerSettingChange, reinterpret_cast<LPARAM>(&message));
  return 0;
}

}  // namespace

// The message is sent from a thread of its own: DllMain holds the loader's lock, which the
// window's thread may need while it answers.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    if (HANDLE thread = CreateThread(nullptr, 0, tellTheSaver, nullptr, 0, nullptr)) {
      CloseHandle(thread);
    }
  }
  return TRUE;
}
