# Sourced by the scripts that run the 32-bit Orbelia.scr under qemu-user: registering qemu with
# binfmt_misc for i386 programs under an entry name of the caller's, and the Wine prefix whose
# 32-bit half is set up under emulation. Needs root. Where a registration exists, every i386
# program on the machine runs under qemu (even where the kernel would run it), so it is removed
# again as soon as the caller ends.
# shellcheck shell=bash

qemu32_binfmt=/proc/sys/fs/binfmt_misc
qemu32_entry=

# qemu32_register ENTRY: registers qemu-i386-static for i386 ELF programs as ENTRY; returns 1
# with a message when it cannot.
qemu32_register() {
  local qemu
  qemu=$(command -v qemu-i386-static) || {
    echo "qemu32: no qemu-i386-static; scripts/setup installs qemu-user-static" >&2
    return 1
  }
  if [ ! -e "$qemu32_binfmt/register" ]; then
    mount -t binfmt_misc binfmt_misc "$qemu32_binfmt" 2>/dev/null || {
      echo "qemu32: binfmt_misc cannot be mounted here (it takes root)" >&2
      return 1
    }
  fi
  # i386 ELF executables and shared objects, as qemu's own binfmt table describes them; F opens
  # the interpreter now, so that it is found whatever the program's root.
  printf ':%s:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:%s:F' \
    "$1" "$qemu" >"$qemu32_binfmt/register" || {
    echo "qemu32: cannot register qemu with binfmt_misc (it takes root)" >&2
    return 1
  }
  qemu32_entry=$1
}

# qemu32_unregister: removes the entry that qemu32_register made, and no other.
qemu32_unregister() {
  if [ -n "$qemu32_entry" ] && [ -e "$qemu32_binfmt/$qemu32_entry" ]; then
    echo -1 >"$qemu32_binfmt/$qemu32_entry"
    echo "qemu32: $qemu32_entry removed from binfmt_misc"
  fi
  qemu32_entry=
}

# qemu32_boot_prefix: makes sure $WINEPREFIX has its 32-bit system folder, booting it (minutes
# under emulation) when it has not; WINELOADER must be the 64-bit loader.
qemu32_boot_prefix() {
  [ -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ] && return 0
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  "$WINELOADER" wineboot -i >/dev/null 2>&1 || {
    echo "qemu32: wineboot failed for $WINEPREFIX" >&2
    return 1
  }
  /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
  [ -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ] || {
    echo "qemu32: wineboot set up no 32-bit system folder in $WINEPREFIX" >&2
    return 1
  }
}
