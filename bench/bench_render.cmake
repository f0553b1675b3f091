# The render comparison draws the same picture through our renderer and through plain SDL.
if(NOT TARGET PkgConfig::SDL2)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
endif()
target_link_libraries(${name} PRIVATE tarn_view PkgConfig::SDL2)
target_compile_definitions(${name} PRIVATE TARN_RUN_DIR="${TARN_RUN_DIR}")
