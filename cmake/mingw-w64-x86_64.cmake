# Cross build for 64-bit Windows with Debian's mingw-w64 compiler (POSIX threads flavour, for std::thread).
# Tests run through Wine: test discovery and ctest start every .exe through the emulator below.
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_PREFIX_PATH=<Windows Qt>
# Extra roots to search (a GoogleTest built for Windows, say) go in CMAKE_FIND_ROOT_PATH on the command line.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

# Find headers, libraries and packages for the target only; programs (wine, python) on the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Link the compiler's runtime (libgcc, libstdc++, winpthread) into each .exe, so it runs without the DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian's Wine has no preloader to reserve its fixed low addresses before the system loader runs, so about one
# start in two thousand failed at random here ("failed to map the shared user data") when address space
# randomisation had put something there; none in six thousand without randomisation. So Wine starts through
# setarch -R where the system allows it.
find_program(WINE_PROGRAM NAMES wine wine64 REQUIRED)
find_program(SETARCH_PROGRAM setarch)
set(WINE_LAUNCH "\"${WINE_PROGRAM}\"")
if(SETARCH_PROGRAM)
  execute_process(COMMAND ${SETARCH_PROGRAM} x86_64 -R true RESULT_VARIABLE SETARCH_RESULT OUTPUT_QUIET ERROR_QUIET)
  if(SETARCH_RESULT EQUAL 0)
    set(WINE_LAUNCH "\"${SETARCH_PROGRAM}\" x86_64 -R ${WINE_LAUNCH}")
  endif()
endif()

# Wine's own processes that a program starts (its desktop, its services) inherit the program's output and can
# outlive it by minutes; had they ctest's pipe, ctest would wait for them. So the program writes into files, which
# the emulator passes on while it runs and until it ends, with its exit code.
# Windows programs end lines with CR LF; GoogleTest's discovery reads the test list line by line and would keep
# the CR in every name, so the emulator strips it.
# The script has no semicolon: CMake would split it there, as it splits a list.
set(CMAKE_CROSSCOMPILING_EMULATOR bash -c "out=\$(mktemp) err=\$(mktemp)
${WINE_LAUNCH} \"$0\" \"$@\" > \"\$out\" 2> \"\$err\" & program=\$!
tail -s 0.1 -n +1 --pid=\$program -f \"\$out\" | tr -d '\\r'
wait \$program
status=\$?
tr -d '\\r' < \"\$err\" >&2
rm -f \"\$out\" \"\$err\"
exit \$status")
