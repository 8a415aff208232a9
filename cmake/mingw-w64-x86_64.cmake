# Cross build for 64-bit Windows with Debian's mingw-w64 compiler (POSIX threads flavour, for std::thread).
# Tests run through Wine: test discovery and ctest start every .exe through the emulator below.
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTCT_QT_FREE_ONLY=ON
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

# Windows programs end lines with CR LF; GoogleTest's discovery reads the test list line by line and would keep
# the CR in every name, so the emulator strips it while passing on the program's exit code.
find_program(WINE_PROGRAM NAMES wine wine64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
    bash -c "\"${WINE_PROGRAM}\" \"$0\" \"$@\" | tr -d '\\r' && exit \${PIPESTATUS[0]}")
