# The logging comparison runs spdlog's asynchronous file logger beside ours.
find_package(spdlog REQUIRED)
target_link_libraries(${name} PRIVATE spdlog::spdlog)
