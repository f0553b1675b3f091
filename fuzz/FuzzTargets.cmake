# The libFuzzer targets, read into the main project by `make fuzz-xml` through
# CMAKE_PROJECT_INCLUDE, so that they link the project's libraries with all their dependencies
# (target names resolve once the whole project has been read).
add_executable(fuzz_xml ${CMAKE_CURRENT_LIST_DIR}/fuzz_xml.cpp)
target_link_libraries(fuzz_xml PRIVATE tarn_xml)
# Read before the project sets its defaults, so the standard is set here.
set_target_properties(fuzz_xml PROPERTIES CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
target_compile_options(fuzz_xml PRIVATE -fsanitize=fuzzer)
target_link_options(fuzz_xml PRIVATE -fsanitize=fuzzer)
