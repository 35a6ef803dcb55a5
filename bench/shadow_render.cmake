# RenderShadow against the floor of a zeroed surface and one copy; run on demand:
#   QT_QPA_PLATFORM=offscreen build/bench/shadow_render_bench
add_executable(shadow_render_bench ${CMAKE_CURRENT_LIST_DIR}/shadow_render_bench.cpp
  ${PROJECT_SOURCE_DIR}/tests/shadow/test_windows.cpp)
target_include_directories(shadow_render_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/shadow)
target_link_libraries(shadow_render_bench PRIVATE shadow gfx_test_support)
