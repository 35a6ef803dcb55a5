# The UI thread's longest stretch of picture work, and the frame bomb page's memory; run on demand:
#   QT_QPA_PLATFORM=offscreen build/bench/picture_stretch_bench
add_executable(picture_stretch_bench ${CMAKE_CURRENT_LIST_DIR}/picture_stretch_bench.cpp)
target_include_directories(picture_stretch_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/kit)
target_link_libraries(picture_stretch_bench PRIVATE platform_kit gif_writer)
