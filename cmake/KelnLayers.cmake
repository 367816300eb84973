# The layers of Keln, linked one way:
#
#   keln_platform  plain platform parts (Qt Core)
#   keln_db        the data layer (Qt Core, SQLCipher)           -> platform
#   keln_rules     business rules of every subsystem (Qt Core)   -> db, platform
#   keln_ui        window services: message boxes, dialogs, the desktop,
#                  colours, printing (Qt Widgets)                -> platform
#   keln_windows   every window, the main window included        -> rules, ui
#
# Each folder names its files in its own CMakeLists.txt with the functions
# below. The layers under the windows are shared libraries linked with
# --no-undefined against Qt Core only, and their headers do not find the
# widget headers: a rule that includes a widget or a window header, or that
# calls a window service, does not build.

set_property(GLOBAL PROPERTY KELN_PLATFORM_SOURCES "")
set_property(GLOBAL PROPERTY KELN_DB_SOURCES "")
set_property(GLOBAL PROPERTY KELN_RULES_SOURCES "")
set_property(GLOBAL PROPERTY KELN_UI_SOURCES "")
set_property(GLOBAL PROPERTY KELN_WINDOWS_SOURCES "")

function(_keln_add_sources property)
  set(files)
  foreach(f IN LISTS ARGN)
    list(APPEND files ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY ${property} ${files})
endfunction()

function(keln_platform_sources)
  _keln_add_sources(KELN_PLATFORM_SOURCES ${ARGN})
endfunction()
function(keln_db_sources)
  _keln_add_sources(KELN_DB_SOURCES ${ARGN})
endfunction()
# Widget-free business rules: take values and a connection, return results.
function(keln_rules_sources)
  _keln_add_sources(KELN_RULES_SOURCES ${ARGN})
endfunction()
function(keln_ui_sources)
  _keln_add_sources(KELN_UI_SOURCES ${ARGN})
endfunction()
# Windows: controls and handlers that call the rules and show the results.
function(keln_window_sources)
  _keln_add_sources(KELN_WINDOWS_SOURCES ${ARGN})
endfunction()

# One layer library. `layer` names the compile definition KELN_LAYER_<layer>
# that the guards of the window services look for.
function(keln_layer_library name layer property)
  get_property(sources GLOBAL PROPERTY ${property})
  add_library(${name} SHARED ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${name} PRIVATE KELN_LAYER_${layer})
  target_link_options(${name} PRIVATE LINKER:--no-undefined)
endfunction()
