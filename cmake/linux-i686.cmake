# The portable libraries and their unit tests built for 32-bit x86 Linux (preset x86), with the
# floating-point code generation of the 32-bit Orbelia.scr, so that the unit tests check the
# arithmetic the 32-bit saver does. Where the kernel refuses 32-bit programs, they run under
# qemu-i386-static (cmake/run-i386.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
include(${CMAKE_CURRENT_LIST_DIR}/i686-float.cmake)
set(CMAKE_C_FLAGS_INIT "-m32 ${ORBELIA_I686_FLOAT_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "-m32 ${ORBELIA_I686_FLOAT_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/run-i386.sh)
