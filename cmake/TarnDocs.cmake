# The API reference (`make docs`): doxygen over the staged public headers into build/docs/html.
# The target fails on any doxygen warning, and when a public class or free function has no comment
# (scripts/count-api-comments.py lists them). Without doxygen the target says how to get it.
set(TARN_DOCS_DIR ${CMAKE_BINARY_DIR}/docs)
set(TARN_DOCS_WARN_UNDOCUMENTED NO) # members may go without; classes and free functions are counted
find_package(Doxygen QUIET)
find_package(Python3 QUIET COMPONENTS Interpreter)
if(DOXYGEN_FOUND AND Python3_FOUND)
  configure_file(${CMAKE_SOURCE_DIR}/docs/Doxyfile.in ${TARN_DOCS_DIR}/Doxyfile @ONLY)
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${TARN_DOCS_DIR}/html ${TARN_DOCS_DIR}/xml
    COMMAND ${DOXYGEN_EXECUTABLE} ${TARN_DOCS_DIR}/Doxyfile
    COMMAND bash -c "if [ -s warnings.txt ]; then cat warnings.txt; echo 'docs: doxygen warned'; exit 1; fi"
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/count-api-comments.py ${TARN_DOCS_DIR}/xml
    WORKING_DIRECTORY ${TARN_DOCS_DIR}
    DEPENDS tarn_sdk_headers
    COMMENT "Writing the API reference into ${TARN_DOCS_DIR}/html"
    VERBATIM)
else()
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E echo "docs: doxygen and python3 are needed (bash scripts/install-deps.sh docs)"
    COMMAND ${CMAKE_COMMAND} -E false)
endif()
