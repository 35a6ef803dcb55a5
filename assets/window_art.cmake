# The placeholder picture and the logo of the window templates.
velmora_embedded_pictures(window_art_png ${CMAKE_CURRENT_LIST_DIR}/window_art_gen.cpp
  "Drawing the placeholder picture and the logo")
