# The include-order check (includeorder.cmake) run on a small tree with one wrong include of each
# kind, beside includes it must let pass: it must fail naming exactly the wrong ones.
#   cmake -DCHECK=<includeorder.cmake> -DWORK=<scratch folder> -P includeorder_catches.cmake
if(NOT CHECK OR NOT WORK)
  message(FATAL_ERROR "CHECK (the check's script) and WORK (a scratch folder) not given")
endif()

set(tree ${WORK}/includeorder_tree)
file(REMOVE_RECURSE ${tree})

# plant(<file> <include lines>...): a file of the tree holding those #include lines.
function(plant file)
  set(text "")
  foreach(line ${ARGN})
    string(APPEND text "#include ${line}\n")
  endforeach()
  file(WRITE ${tree}/${file} "${text}")
endfunction()

plant(framework/base.h "\"other.h\"" "<vector>" "<QString>")
plant(framework/other.h)
plant(framework/wrong.cpp "\"framework/base.h\"" "\"model/album/album.h\"")
plant(drawing/stroke.h "\"framework/base.h\"")
plant(drawing/stroke.cpp "\"stroke.h\"" "\"editor.h\"")
plant(drawing/editor.h "\"drawing/stroke.h\"" "\"model/album/album.h\"" "\"xmlstd/tags.h\"")
plant(model/album/album.h "\"drawing/stroke.h\"" "\"framework/base.h\"" "\"model/record/record.h\"")
plant(model/album/reach.cpp "\"album.h\"" "<shell/common/shared.h>")
plant(model/record/record.h "\"model/text/text.h\"" "\"model/album/album.h\"")
plant(model/text/text.h "\"model/fileops/ops.h\"")
plant(model/fileops/ops.h)
plant(model/folderlist/window.cpp "<QWidget>" "<QString>")
plant(model/loose.h)
plant(xmlstd/tags.h "\"model/album/album.h\"" "\"drawing/stroke.h\"")
plant(output/print.cpp "\"drawing/stroke.h\"" "\"../model/album/album.h\"")
plant(shell/common/shared.h "\"model/album/album.h\"" "\"shell/controls/edit.h\"")
plant(shell/controls/edit.h "\"framework/base.h\"")
plant(shell/photo/page.h "\"drawing/editor.h\"" "\"shell/common/shared.h\"")
plant(shell/album/window.cpp "\"shell/common/shared.h\"" "<shell/app/app.h>" "\"shell/photo/page.h\"")
plant(shell/app/app.h "\"shell/photo/page.h\"" "\"xmlstd/tags.h\"" "\"app/main.h\"")
plant(shell/loose.h)
plant(app/main.cpp "\"shell/app/app.h\"" "\"output/print.h\"")

set(expected
  "drawing/editor.h: drawing/ may not include xmlstd/tags.h (xmlstd/ is beside it, not below)"
  "drawing/stroke.cpp: drawing/stroke* may not include editor.h (drawing/ is above it: reach up through an interface or hook the upper folder installs)"
  "framework/wrong.cpp: framework/ may not include model/album/album.h (model/album/ is above it: reach up through an interface or hook the upper folder installs)"
  "model/album/reach.cpp: model/album/ may not include shell/common/shared.h (shell/common/ is above it: reach up through an interface or hook the upper folder installs)"
  "model/record/record.h: model/record/ may not include model/album/album.h (model/album/ is above it: reach up through an interface or hook the upper folder installs)"
  "model/text/text.h: model/text/ may not include model/fileops/ops.h (model/fileops/ is beside it, not below)"
  "model/folderlist/window.cpp: model/ names a widget (messages, progress and focus go through the prompt and progress services)"
  "model/loose.h: a file outside the rooms of model/ (put it in the room of its subject)"
  "output/print.cpp: ../model/album/album.h climbs out of its folder: name it from the source tree"
  "shell/album/window.cpp: shell/album/ may not include shell/app/app.h (shell/app/ is above it: reach up through an interface or hook the upper folder installs)"
  "shell/album/window.cpp: shell/album/ may not include shell/photo/page.h (shell/photo/ is beside it, not below)"
  "shell/app/app.h: app/main.h is the program's start, which nothing includes"
  "shell/loose.h: a file outside the known folders of shell/ (give its folder a rank here)")

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${tree})
if(rc EQUAL 0)
  message(FATAL_ERROR "The check passed a tree with wrong includes:\n${out}${err}")
endif()

string(REPLACE "\n" ";" lines "${err}")
set(found "")
foreach(line ${lines})
  if(line MATCHES "^ +([a-z]+/[^ ]*: .*)$")
    list(APPEND found "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  string(REPLACE ";" "\n  " f "${found}")
  string(REPLACE ";" "\n  " e "${expected}")
  message(FATAL_ERROR "The check named\n  ${f}\nwhere it should name\n  ${e}")
endif()
message(STATUS "The check names every wrong include of the tree, and only those.")
