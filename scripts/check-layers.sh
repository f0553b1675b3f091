#!/usr/bin/env bash
# Checks that every #include between the folders of src/ (and from app/) points down the layers,
# never up or sideways: platform, core, log, xml, then sound and ime, then view and excel, then
# game, then app. Prints each offending include and exits 1; silent and 0 when the graph is clean.
set -euo pipefail
# The tree to check: the repository, or the folder given (the check's own test uses a small one).
cd "${1:-$(dirname "$0")/..}"

grep -rnE '^#include "[a-z]+/' src app --include='*.h' --include='*.cpp' |
  awk -F: '
    BEGIN {
      split("platform=0 core=1 log=2 xml=3 sound=4 ime=4 view=5 excel=5 game=6 app=7", pairs, " ")
      for (i in pairs) { split(pairs[i], kv, "="); rank[kv[1]] = kv[2] }
    }
    {
      file = $1; line = $2
      target = $3; sub(/^#include "/, "", target); sub(/\/.*/, "", target)
      if (!(target in rank)) next
      split(file, parts, "/")
      from = (parts[1] == "app") ? "app" : parts[2]
      if (from == target) next
      if (rank[target] >= rank[from]) {
        printf "%s:%s: %s includes %s, which is not below it\n", file, line, from, target
        bad = 1
      }
    }
    END { exit bad }'

# Host code lives in src/platform/posix/ and src/platform/win32/ only: elsewhere in src/ and app/,
# no POSIX, glibc, X11 or Win32 header, no call of theirs, and no choice of host by #if.
HOST_HEADERS='unistd|fcntl|dirent|dlfcn|elf|link|poll|pthread|signal|ucontext|execinfo|fnmatch|iconv|malloc|spawn|pwd|termios|syslog|sched|semaphore|sys/[a-z_]+|linux/[a-z_]+|X11/[A-Za-z_]+|SDL_syswm|windows|winbase|winnt|winuser|wincon|winnls|dbghelp|imagehlp|imm|shlobj|shellapi|knownfolders|psapi|tlhelp32|io|direct|process|excpt|intrin'
HOST_CALLS='sigaction|sigaltstack|sigemptyset|sigfillset|sigaddset|sigdelset|sigprocmask|pthread_[a-z_]+|sigsetjmp|siglongjmp|getcontext|fork|execve|execv|waitpid|kill|pipe2?|dup2|prctl|syscall|getpid|gettid|readlink|getcwd|chdir|opendir|readdir|closedir|lstat|fchmod|fsync|pread|unlink|mmap|munmap|mprotect|madvise|mincore|sysconf|dlopen|dlsym|dladdr|dlclose|dl_iterate_phdr|inotify_[a-z0-9_]+|eventfd[a-z_]*|iconv_open|iconv|iconv_close|fnmatch|fopencookie|malloc_stats|mallinfo2?|strerror_r|localtime_r|gmtime_r|timegm|clock_gettime|nanosleep|setenv|unsetenv|setrlimit|getrlimit|[A-Z][A-Za-z]+(W|Ex|ExW)|MultiByteToWideChar|WideCharToMultiByte|GetLastError|SetLastError|CreateThread|VirtualAlloc|VirtualProtect|VirtualQuery|AddVectoredExceptionHandler|SetUnhandledExceptionFilter|StackWalk64|RtlCaptureContext|RtlCaptureStackBackTrace|QueryPerformanceCounter|QueryPerformanceFrequency|GetCurrentThreadId|GetCurrentProcessId|GetProcAddress|LoadLibraryA|CloseHandle|WaitForSingleObject|Sleep|_wfopen|_wchdir|_wgetcwd|_putenv_s'
status=0
if grep -rnE "^\s*#\s*include\s*<($HOST_HEADERS)\.h>" src app --include='*.h' --include='*.cpp' |
    grep -vE '^src/platform/(posix|win32)/'; then
  echo "host headers outside src/platform/posix and src/platform/win32 (above)"
  status=1
fi
if grep -rnE "(^|[^A-Za-z0-9_.>:])(::)?($HOST_CALLS)\s*\(" src app --include='*.h' --include='*.cpp' |
    grep -vE '^src/platform/(posix|win32)/' | grep -vE '^[^:]+:[0-9]+:\s*//'; then
  echo "host calls outside src/platform/posix and src/platform/win32 (above)"
  status=1
fi
if grep -rnE '^\s*#\s*(if|ifdef|ifndef|elif).*\b(_WIN32|_WIN64|__linux__|__unix__|__APPLE__|__MINGW32__|__MINGW64__|_MSC_VER|__GLIBC__)\b' \
    src app --include='*.h' --include='*.cpp' | grep -vE '^src/platform/(posix|win32)/'; then
  echo "a host chosen by #if outside src/platform/posix and src/platform/win32 (above): let CMake pick a host file"
  status=1
fi
if grep -rnE '\bstderr\s*=[^=]' src app --include='*.cpp' | grep -vE '^src/platform/(posix|win32)/'; then
  echo "the C library's streams reassigned outside the host folders (above)"
  status=1
fi
exit $status
