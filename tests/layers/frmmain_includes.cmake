# Subsystems reach the main window through its seam (app/mainseam.h): no file
# of src/ outside the main window's folder and the program's main() includes
# main/frmMain.h.
file(GLOB_RECURSE files ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
set(offenders)
foreach(f IN LISTS files)
  file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
  if(rel MATCHES "^main/" OR rel STREQUAL "keln_main.cpp")
    continue()
  endif()
  file(STRINGS ${f} hits REGEX "#include[ \t]*[\"<]main/frmMain\\.h[\">]")
  if(hits)
    list(APPEND offenders ${rel})
  endif()
endforeach()
if(offenders)
  message(FATAL_ERROR "These files include main/frmMain.h: ${offenders}")
endif()
