# The program playing thirteen animated GIFs against chromium playing the same: CPU time and peak PSS.
# Needs a display and the program (build/velmora); scripts/bench runs it under Xvfb.
set(VELMORA_PROGRAM ${CMAKE_BINARY_DIR}/velmora)
set(PLAYBACK_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/playback_bench.py ${CMAKE_CURRENT_BINARY_DIR}/playback_bench @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
