# What the Win32 host code links.

# System and window concerns: the per-user folders through the shell's known folders
# (SHGetKnownFolderPath in shell32, CoTaskMemFree in ole32, the FOLDERID_ constants in uuid);
# kernel32 comes by default.
target_link_libraries(tarn_platform PRIVATE shell32 ole32 uuid)

# Crash concerns: symbolised backtraces through libbacktrace from the dependency prefix (it reads
# GCC's DWARF, which DbgHelp does not); the unwinder, the loader and the C runtime's heap and
# signal calls come with kernel32 and msvcrt.
find_path(TARN_BACKTRACE_INCLUDE_DIR backtrace.h REQUIRED)
find_library(TARN_BACKTRACE_LIBRARY NAMES libbacktrace.a backtrace REQUIRED)
target_include_directories(tarn_platform PRIVATE ${TARN_BACKTRACE_INCLUDE_DIR})
target_link_libraries(tarn_platform PRIVATE ${TARN_BACKTRACE_LIBRARY})
