# A page change with animated pictures against its floor, and the UI thread's longest stall meanwhile;
# run on demand: build/bench/page_bench
add_executable(page_bench ${CMAKE_CURRENT_LIST_DIR}/page_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/list_page_harness.cpp
  ${CMAKE_CURRENT_LIST_DIR}/animated_gif.cpp)
target_include_directories(page_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(page_bench PRIVATE app_core test_peers tcp_peer CURL::libcurl Qt6::Widgets)
