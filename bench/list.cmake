# A 2,000-line list download against its floor; run on demand: build/bench/list_bench
add_executable(list_bench ${CMAKE_CURRENT_LIST_DIR}/list_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/list_page_harness.cpp
  ${CMAKE_CURRENT_LIST_DIR}/curl_get.cpp)
target_include_directories(list_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(list_bench PRIVATE app_core test_peers tcp_peer CURL::libcurl Qt6::Core)
