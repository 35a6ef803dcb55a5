# Copying a 256 MB picture to the clipboard against its floor, the UI thread's longest stall meanwhile and
# the memory held after; run on demand: build/bench/clipboard_copy_bench
add_executable(clipboard_copy_bench ${CMAKE_CURRENT_LIST_DIR}/clipboard_copy_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_page_harness.cpp)
target_include_directories(clipboard_copy_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(clipboard_copy_bench PRIVATE app_core test_peers tcp_peer CURL::libcurl Qt6::Core)
