# What the POSIX host code links: code pages through iconv; crash reports' symbolised backtraces
# through Boost.Stacktrace over libbacktrace, and dladdr.
find_package(Iconv REQUIRED)
find_package(Boost CONFIG REQUIRED COMPONENTS stacktrace_backtrace)
target_link_libraries(tarn_platform PRIVATE Iconv::Iconv Boost::stacktrace_backtrace ${CMAKE_DL_LIBS})
