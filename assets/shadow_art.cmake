# The two shadow artworks.
velmora_embedded_pictures(shadow_art_png ${CMAKE_CURRENT_LIST_DIR}/shadow_art_gen.cpp "Drawing the shadow artworks")
