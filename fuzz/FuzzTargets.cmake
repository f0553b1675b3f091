# The libFuzzer targets, read into the main project by fuzz/run-fuzz.sh through
# CMAKE_PROJECT_INCLUDE, so that they link the project's libraries with all their dependencies
# (target names resolve once the whole project has been read). One target per reader of outside
# input: fuzz_<name> from fuzz_<name>.cpp, seeded from fuzz/corpus/<name>/.
set(TARN_FUZZ_TARGETS
  xml            # the XML loader, parser, reader and editing
  xml_roundtrip  # XML parsed, read back, written by the writer and parsed again
  sprite         # sprite files (.spr) and the frame arithmetic
  animation      # animation files (.ani) played for a few hundred frames
  tables         # the game's four table loaders (src/game/tables)
  replay_script  # olvane-replay's script reader
  command_line   # the command-line parser and the message formatter
  code_pages     # conversions between UTF-8, UTF-16, cp949, cp932 and cp1252
)
set(TARN_FUZZ_LIBS_xml tarn_xml)
set(TARN_FUZZ_LIBS_xml_roundtrip tarn_xml)
set(TARN_FUZZ_LIBS_sprite tarn_view)
set(TARN_FUZZ_LIBS_animation tarn_view)
set(TARN_FUZZ_LIBS_tables tarn_excel olvane_tables)
set(TARN_FUZZ_LIBS_replay_script olvane_replay_script)
set(TARN_FUZZ_LIBS_command_line tarn_core tarn_log)
set(TARN_FUZZ_LIBS_code_pages tarn_platform)

foreach(name ${TARN_FUZZ_TARGETS})
  add_executable(fuzz_${name} ${CMAKE_CURRENT_LIST_DIR}/fuzz_${name}.cpp)
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(fuzz_${name} PRIVATE ${TARN_FUZZ_LIBS_${name}})
  # Read before the project sets its defaults, so the standard is set here.
  set_target_properties(fuzz_${name} PROPERTIES CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endforeach()
