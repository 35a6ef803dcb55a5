# cmake -D ROOT=<folder> -D TESTS=<name,name,...> -P make_test_homes.cmake: a fresh, empty home for each
# test under ROOT (what an earlier run left there goes), its runtime folder private as XDG requires.
file(REMOVE_RECURSE "${ROOT}")
string(REPLACE "," ";" tests "${TESTS}")
foreach(test IN LISTS tests)
  set(home "${ROOT}/${test}/home")
  file(MAKE_DIRECTORY "${home}/.config" "${home}/.local/share" "${home}/.cache" "${ROOT}/${test}/runtime")
  file(CHMOD "${ROOT}/${test}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()
