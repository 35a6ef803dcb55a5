# A page change with animated pictures against its floor, and the UI thread's longest stall meanwhile;
# run on demand: build/bench/page_bench. The floor runs in a process of its own, page_floor.
# It takes the program's heap policy, and nothing else of the program, on request.
add_executable(page_floor ${CMAKE_CURRENT_LIST_DIR}/page_floor.cpp ${CMAKE_CURRENT_LIST_DIR}/curl_get.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/form/process_heap.cpp)
target_include_directories(page_floor PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(page_floor PRIVATE CURL::libcurl)
add_executable(page_bench ${CMAKE_CURRENT_LIST_DIR}/page_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/list_page_harness.cpp
  ${CMAKE_CURRENT_LIST_DIR}/animated_gif.cpp)
target_include_directories(page_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(page_bench PRIVATE app_core test_peers tcp_peer gif_writer CURL::libcurl Qt6::Widgets)
target_compile_definitions(page_bench PRIVATE PAGE_FLOOR="$<TARGET_FILE:page_floor>")
# --heap-policy=off: the program's mallopt calls do nothing.
target_link_options(page_bench PRIVATE -Wl,--wrap=mallopt)
add_dependencies(page_bench page_floor)
