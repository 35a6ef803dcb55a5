# The two shadow artworks, drawn by a generator at build time and embedded as byte buffers.
add_executable(shadow_art_gen ${CMAKE_CURRENT_LIST_DIR}/shadow_art_gen.cpp)
target_link_libraries(shadow_art_gen PRIVATE Qt6::Gui)

set(shadow_art_source ${CMAKE_CURRENT_BINARY_DIR}/shadow_art_png.cpp)
add_custom_command(
  OUTPUT ${shadow_art_source}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:shadow_art_gen> ${shadow_art_source} ${CMAKE_CURRENT_BINARY_DIR}
  DEPENDS shadow_art_gen
  COMMENT "Drawing the shadow artworks")
add_library(shadow_art_png STATIC ${shadow_art_source})
target_link_libraries(shadow_art_png PUBLIC base)
