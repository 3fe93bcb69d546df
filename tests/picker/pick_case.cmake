# One end-to-end case of the dialog: the fixture tree next to the case's
# folder, then the shared runner (its variables come with -D).
set(ROOT "${WORK}.tree")
include(${CMAKE_CURRENT_LIST_DIR}/make_tree.cmake)
include(${RUN_CASE})
