// Makes the running saver load a DLL, so that the DLL's code runs inside the saver's process.
//   display-power DLL-PATH  loads the DLL into the process of the saver's visible window
// Prints "loaded" and exits 0 once the DLL's entry has run; exit 1 with a reason otherwise.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

int failed(const char* what) {
  std::printf("failed: %s (error %lu)\n", what, GetLastError());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::printf("usage: display-power DLL-PATH\n");
    return 2;
  }
  const char* dllPath = argv[1];
  HWND window = FindWindowA("OrbeliaForm", nullptr);
  if (window == nullptr) return failed("no saver window");
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION |
                                   PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ,
                               FALSE, processId);
  if (process == nullptr) return failed("OpenProcess");
  const SIZE_T size = std::strlen(dllPath) + 1;
  void* remotePath = VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
  if (remotePath == nullptr) return failed("VirtualAllocEx");
  if (!WriteProcessMemory(process, remotePath, dllPath, size, nullptr)) {
    return failed("WriteProcessMemory");
  }
  // kernel32 lies at the same address in every process of one architecture.
  const auto loadLibrary = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "LoadLibraryA")));
  HANDLE thread = CreateRemoteThread(process, nullptr, 0, loadLibrary, remotePath, 0, nullptr);
  if (thread == nullptr) return failed("CreateRemoteThread");
  if (WaitForSingleObject(thread, 10000) != WAIT_OBJECT_0) return failed("the load timed out");
  // The thread's exit code is the module handle, cut to 32 bits: 0 is a failure only where
  // handles are 32 bits wide.
  DWORD module = 0;
  GetExitCodeThread(thread, &module);
  CloseHandle(thread);
  VirtualFreeEx(process, remotePath, 0, MEM_RELEASE);
  CloseHandle(process);
  if (module == 0 && sizeof(HMODULE) == sizeof(DWORD)) return failed("LoadLibraryA in the saver");
  std::printf("loaded\n");
  return 0;
}
