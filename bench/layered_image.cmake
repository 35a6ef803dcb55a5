# Showing a shadow-sized picture on a layered window, against allocating and copying one surface.
add_executable(layered_image_bench ${CMAKE_CURRENT_LIST_DIR}/layered_image_bench.cpp)
target_link_libraries(layered_image_bench PRIVATE platform_wm Qt6::Widgets)
