# The web build (emcmake cmake, scripts/web): everything that runs while
# building comes from a native build of the same sources, named by
# KV_NATIVE_BUILD, whose targets fontgen and demo_world are built first.
set(KV_NATIVE_BUILD "" CACHE PATH "A native build of KORView: its fontgen and its demo world")
if(NOT EXISTS "${KV_NATIVE_BUILD}/tools/fontgen" OR NOT EXISTS "${KV_NATIVE_BUILD}/demo/VALE.kom")
  message(FATAL_ERROR "The web build needs -DKV_NATIVE_BUILD=DIR, a native build with fontgen and demo_world built "
                      "(scripts/web makes one)")
endif()
add_executable(fontgen IMPORTED)
set_target_properties(fontgen PROPERTIES IMPORTED_LOCATION "${KV_NATIVE_BUILD}/tools/fontgen")
set(KV_DEMO_WORLD "${KV_NATIVE_BUILD}/demo")

# The program throws to end a run (the end of a script, "Exit System").
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
