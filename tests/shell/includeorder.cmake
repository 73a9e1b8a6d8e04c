# Reads the #include lines of the sources and fails on one that runs against the order of the folders,
# from the bottom:
#   framework/                        our own layer in place of the platform
#   drawing/stroke*                   the drawing object the records store (the library ruvo_drawcore)
#   model/, in its rooms:
#     text/  fileops/                 side by side
#     picture/
#     record/
#     folderlist/
#     album/
#   drawing/ (the rest)  xmlstd/  output/      side by side
#   shell/, on its floors:
#     controls/
#     common/                         what every family shares
#     browser/  photoinfo/  print/
#     album/  photo/
#     options/  slideshow/  xml/      families that open other families' windows
#     app/                            the only folder that includes the window families
#   app/                              the program's start, which nothing includes
# A file includes its own folder's headers and those of the folders below it, never one beside it or
# above. A file of model/ names no widget. Both forms are read: "..." and <...> (the source tree is a public include folder, so
# <shell/app/x.h> compiles too). A name without a folder is looked up beside the including file
# first, as the compiler does; a name that climbs ("../") is refused.
#   cmake -DROOT=<source tree> -P includeorder.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT (the source tree) not given")
endif()

set(rank_framework 0)
set(rank_drawcore 1)
set(rank_model/text 2)
set(rank_model/fileops 2)
set(rank_model/picture 3)
set(rank_model/record 4)
set(rank_model/folderlist 5)
set(rank_model/album 6)
set(rank_drawing 7)
set(rank_xmlstd 7)
set(rank_output 7)
set(rank_shell/controls 10)
set(rank_shell/common 11)
set(rank_shell/browser 12)
set(rank_shell/photoinfo 12)
set(rank_shell/print 12)
set(rank_shell/album 13)
set(rank_shell/photo 13)
set(rank_shell/options 14)
set(rank_shell/slideshow 14)
set(rank_shell/xml 14)
set(rank_shell/app 15)
set(rank_app 20)

# The folder (unit) of a path inside the source tree: one of the ranked names above, "shell?" or
# "model?" for a file of shell/ or model/ outside its known folders, or "" for a path outside the
# ordered folders.
function(unit_of path out)
  set(unit "")
  if(path MATCHES "^drawing/stroke[^/]*$")
    set(unit drawcore)
  elseif(path MATCHES "^model/([^/]+)/")
    set(unit model/${CMAKE_MATCH_1})
    if(NOT DEFINED rank_${unit})
      set(unit "model?")
    endif()
  elseif(path MATCHES "^model/")
    set(unit "model?")
  elseif(path MATCHES "^(framework|drawing|xmlstd|output|app)/")
    set(unit ${CMAKE_MATCH_1})
  elseif(path MATCHES "^shell/([^/]+)/")
    set(unit shell/${CMAKE_MATCH_1})
    if(NOT DEFINED rank_${unit})
      set(unit "shell?")
    endif()
  elseif(path MATCHES "^shell/")
    set(unit "shell?")
  endif()
  set(${out} "${unit}" PARENT_SCOPE)
endfunction()

function(folder_name unit out)
  if(unit STREQUAL "drawcore")
    set(${out} "drawing/stroke*" PARENT_SCOPE)
  else()
    set(${out} "${unit}/" PARENT_SCOPE)
  endif()
endfunction()

set(faults "")

file(GLOB_RECURSE sources RELATIVE ${ROOT}
     ${ROOT}/framework/*.h ${ROOT}/framework/*.cpp ${ROOT}/model/*.h ${ROOT}/model/*.cpp
     ${ROOT}/drawing/*.h ${ROOT}/drawing/*.cpp ${ROOT}/xmlstd/*.h ${ROOT}/xmlstd/*.cpp
     ${ROOT}/output/*.h ${ROOT}/output/*.cpp ${ROOT}/shell/*.h ${ROOT}/shell/*.cpp
     ${ROOT}/app/*.h ${ROOT}/app/*.cpp)
foreach(src ${sources})
  unit_of(${src} own)
  if(own STREQUAL "shell?")
    list(APPEND faults "${src}: a file outside the known folders of shell/ (give its folder a rank here)")
    continue()
  endif()
  if(own STREQUAL "model?")
    list(APPEND faults "${src}: a file outside the rooms of model/ (put it in the room of its subject)")
    continue()
  endif()
  folder_name(${own} own_name)
  # Below the windows nothing drives a widget: a command's messages, progress and focus go through
  # the prompt and progress services and the window the command runs for.
  if(own MATCHES "^model/")
    file(STRINGS ${ROOT}/${src} widgets REGEX "(^|[^A-Za-z])(QWidget|QDialog|QMessageBox|QApplication|QMainWindow|QtWidgets)([^A-Za-z]|$)")
    if(widgets)
      list(APPEND faults "${src}: model/ names a widget (messages, progress and focus go through the prompt and progress services)")
    endif()
  endif()
  get_filename_component(here ${src} DIRECTORY)
  file(STRINGS ${ROOT}/${src} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${lines})
    if(NOT line MATCHES "include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(form "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    if(name MATCHES "(^|/)\\.\\./")
      list(APPEND faults "${src}: ${name} climbs out of its folder: name it from the source tree")
      continue()
    endif()
    # The file the compiler takes: beside the including file first for "...", else from the tree.
    set(target "${name}")
    if(form STREQUAL "\"" AND EXISTS ${ROOT}/${here}/${name})
      set(target "${here}/${name}")
    endif()
    unit_of(${target} other)
    if(other STREQUAL "" OR other STREQUAL own)
      continue()
    endif()
    if(other STREQUAL "shell?")
      list(APPEND faults "${src}: ${name} is in no known folder of shell/")
      continue()
    endif()
    if(other STREQUAL "model?")
      list(APPEND faults "${src}: ${name} is in no room of model/")
      continue()
    endif()
    folder_name(${other} other_name)
    if(other STREQUAL "app")
      list(APPEND faults "${src}: ${name} is the program's start, which nothing includes")
    elseif(rank_${other} GREATER rank_${own})
      list(APPEND faults "${src}: ${own_name} may not include ${name} (${other_name} is above it: reach up through an interface or hook the upper folder installs)")
    elseif(rank_${other} EQUAL rank_${own})
      list(APPEND faults "${src}: ${own_name} may not include ${name} (${other_name} is beside it, not below)")
    endif()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults n)
  string(REPLACE ";" "\n  " text "${faults}")
  message(FATAL_ERROR "${n} include(s) against the order of the folders:\n  ${text}")
endif()
message(STATUS "The includes keep the order of the folders.")
