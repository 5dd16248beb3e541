# Floating-point code generation of every 32-bit x86 build, Orbelia.scr and the x86 unit tests
# alike, so that those tests check the arithmetic the 32-bit saver does. It is i686's default, the
# x87 unit (no flags): its extended precision leaves the same 32-bit values as the 64-bit build's
# SSE wherever the saver stores one (the time scale's steps, the step h), which the tests pin.
set(ORBELIA_I686_FLOAT_FLAGS "")
