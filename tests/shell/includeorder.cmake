# Reads the #include lines of the sources and fails on one that runs against the floors of shell/:
#   app/                          the top: the only folder that includes the window families
#   options/  slideshow/  xml/    families that open other families' windows
#   album/  photo/
#   browser/  photoinfo/  print/
#   common/                       what every family shares
#   controls/                     the input controls and file dialogs
# A folder includes its own headers and those of lower floors, never of its own floor or above; the
# folders below shell/ (framework/, model/, drawing/, xmlstd/, output/) include nothing of shell/ or app/.
#   cmake -DROOT=<source tree> -P includeorder.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT (the source tree) not given")
endif()

set(floor_controls 0)
set(floor_common 1)
set(floor_browser 2)
set(floor_photoinfo 2)
set(floor_print 2)
set(floor_album 3)
set(floor_photo 3)
set(floor_options 4)
set(floor_slideshow 4)
set(floor_xml 4)
set(floor_app 5)

set(faults "")

file(GLOB_RECURSE shell_sources RELATIVE ${ROOT} ${ROOT}/shell/*.h ${ROOT}/shell/*.cpp)
foreach(src ${shell_sources})
  string(REGEX MATCH "^shell/([a-z]+)/" _ ${src})
  set(own ${CMAKE_MATCH_1})
  if(own STREQUAL "" OR NOT DEFINED floor_${own})
    list(APPEND faults "${src}: a file outside the known folders of shell/ (give its folder a floor here)")
    continue()
  endif()
  file(STRINGS ${ROOT}/${src} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX MATCH "\"([^\"]+)\"" _ "${line}")
    set(target ${CMAKE_MATCH_1})
    if(target MATCHES "\\.\\./")
      list(APPEND faults "${src}: ${target} climbs out of its folder: name it from the source tree")
    elseif(target MATCHES "^shell/([a-z]+)/")
      set(other ${CMAKE_MATCH_1})
      if(other STREQUAL own)
        continue()
      elseif(NOT DEFINED floor_${other})
        list(APPEND faults "${src}: ${target} is in no known folder of shell/")
      elseif(NOT floor_${other} LESS floor_${own})
        list(APPEND faults "${src}: shell/${own}/ may not include ${target} (shell/${other}/ is not below it)")
      endif()
    elseif(target MATCHES "^app/")
      list(APPEND faults "${src}: ${target} is the program's start, which nothing includes")
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE lower_sources RELATIVE ${ROOT}
     ${ROOT}/framework/*.h ${ROOT}/framework/*.cpp ${ROOT}/model/*.h ${ROOT}/model/*.cpp
     ${ROOT}/drawing/*.h ${ROOT}/drawing/*.cpp ${ROOT}/xmlstd/*.h ${ROOT}/xmlstd/*.cpp
     ${ROOT}/output/*.h ${ROOT}/output/*.cpp)
foreach(src ${lower_sources})
  file(STRINGS ${ROOT}/${src} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(shell|app)/")
  foreach(line ${lines})
    string(REGEX MATCH "\"([^\"]+)\"" _ "${line}")
    list(APPEND faults "${src}: ${CMAKE_MATCH_1} is above it: reach up through an interface the shell installs")
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults n)
  string(REPLACE ";" "\n  " text "${faults}")
  message(FATAL_ERROR "${n} include(s) against the order of the folders:\n  ${text}")
endif()
message(STATUS "The includes keep the order of the folders.")
