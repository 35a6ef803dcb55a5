# The placeholder picture and the logo of the window templates, drawn by a generator at build time and
# embedded as byte buffers.
add_executable(window_art_gen ${CMAKE_CURRENT_LIST_DIR}/window_art_gen.cpp)
target_link_libraries(window_art_gen PRIVATE Qt6::Gui)

set(window_art_source ${CMAKE_CURRENT_BINARY_DIR}/window_art_png.cpp)
add_custom_command(
  OUTPUT ${window_art_source}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:window_art_gen> ${window_art_source} ${CMAKE_CURRENT_BINARY_DIR}
  DEPENDS window_art_gen
  COMMENT "Drawing the placeholder picture and the logo")
add_library(window_art_png STATIC ${window_art_source})
target_link_libraries(window_art_png PUBLIC base)
