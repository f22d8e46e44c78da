# Fails when a file of the model library includes, directly or through other headers, anything
# outside the model's folders or any Qt, X11, D-Bus or GL header, when a header listed as free of
# the GL loader pulls one in, and when a file includes one of a folder above its own. The compiler
# lists every file each model source includes (-M), with the model library's own include paths.
#
#   cmake -DCOMPILER=... -DSOURCE_DIR=... -DGENERATED_DIR=... -DMODEL_DIRS="a;b" -DLIST_FILE=...
#         -DSTAMP=... -P check_model_includes.cmake
# LIST_FILE holds one entry a line: "model <path>" for a source of the model library, "gl-free
# <path>" for a header that must not pull in the GL loader, "above <folder> <start>..." for a
# folder (relative to the source root) and the starts of the include paths its files must not use.

cmake_minimum_required(VERSION 3.25)

set(platform_patterns "/qt6/" "/Qt[A-Za-z]+/" "/X11/" "/xcb/" "/xkbcommon/" "/dbus-1" "/GL/" "/GLES[0-9]*/"
    "/EGL/" "/KHR/" "/epoxy/")
set(gl_patterns "/GL/" "/GLES[0-9]*/" "/EGL/" "/KHR/" "/epoxy/")

file(REAL_PATH "${SOURCE_DIR}" SOURCE_DIR)
file(REAL_PATH "${GENERATED_DIR}" GENERATED_DIR)
file(STRINGS "${LIST_FILE}" lines)
set(model_sources)
set(gl_free_headers)
set(folder_rules)
foreach(line IN LISTS lines)
  if(line MATCHES "^model (.+)$")
    list(APPEND model_sources "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^gl-free (.+)$")
    list(APPEND gl_free_headers "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^above (.+)$")
    list(APPEND folder_rules "${CMAKE_MATCH_1}")
  endif()
endforeach()

# Runs the compiler on the files and sets `out` to a list of "file|dependency" pairs.
function(list_includes out)
  execute_process(
    COMMAND ${COMPILER} -std=c++20 -x c++ -M -I${SOURCE_DIR} -I${GENERATED_DIR} ${ARGN}
    OUTPUT_VARIABLE rules ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The model library cannot be preprocessed with its own include paths alone:\n${errors}")
  endif()
  string(REPLACE "\\\n" " " rules "${rules}")
  string(REPLACE "\n" ";" rules "${rules}")
  set(pairs)
  foreach(rule IN LISTS rules)
    if(NOT rule MATCHES "^[^:]+:(.*)$")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" deps "${CMAKE_MATCH_1}")
    list(FILTER deps EXCLUDE REGEX "^$")
    list(POP_FRONT deps file)  # each rule starts with the file it was made for
    foreach(dep IN LISTS deps)
      list(APPEND pairs "${file}|${dep}")
    endforeach()
  endforeach()
  set(${out} ${pairs} PARENT_SCOPE)
endfunction()

function(matches_any path result)
  set(${result} FALSE PARENT_SCOPE)
  foreach(pattern IN LISTS ARGN)
    if(path MATCHES "${pattern}")
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# One report a file: the first forbidden file it includes.
set(violations)
set(reported)
list_includes(pairs ${model_sources})
foreach(pair IN LISTS pairs)
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 file)
  list(GET pair 1 dep)
  if(file IN_LIST reported)
    continue()
  endif()
  list(LENGTH violations before)
  file(REAL_PATH "${dep}" dep)
  string(FIND "${dep}" "${SOURCE_DIR}/" in_tree)
  if(in_tree EQUAL 0 AND NOT dep MATCHES "^${GENERATED_DIR}/")
    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${dep}")
    set(allowed FALSE)
    foreach(dir IN LISTS MODEL_DIRS)
      if(relative MATCHES "^${dir}/[^/]+$")
        set(allowed TRUE)
      endif()
    endforeach()
    if(NOT allowed)
      list(APPEND violations "${file} includes ${relative}, which is outside the model library")
    endif()
  else()
    matches_any("${dep}" platform ${platform_patterns})
    if(platform)
      list(APPEND violations "${file} includes ${dep}")
    endif()
  endif()
  list(LENGTH violations after)
  if(after GREATER before)
    list(APPEND reported "${file}")
  endif()
endforeach()

list_includes(pairs ${gl_free_headers})
foreach(pair IN LISTS pairs)
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 file)
  list(GET pair 1 dep)
  matches_any("${dep}" gl ${gl_patterns})
  if(gl AND NOT file IN_LIST reported)
    list(APPEND violations "${file} pulls in the GL header ${dep}")
    list(APPEND reported "${file}")
  endif()
endforeach()

# Direct includes are enough here: every file of a lower folder is read, so a forbidden file can
# only come in through a direct include somewhere in it.
foreach(rule IN LISTS folder_rules)
  string(REPLACE " " ";" rule "${rule}")
  list(POP_FRONT rule folder)
  file(GLOB files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^#include \"")
    foreach(include IN LISTS includes)
      foreach(above IN LISTS rule)
        if(include MATCHES "^#include \"${above}")
          file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
          list(APPEND violations "${relative}: ${include} (files of ${folder} may not include ${above})")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(REMOVE_DUPLICATES violations)
  string(REPLACE ";" "\n  " violations "${violations}")
  message(FATAL_ERROR "No Qt, X11 or GL in the model library, no GL loader in the renderer's headers, "
                      "no include from a folder above:\n  ${violations}")
endif()
file(TOUCH "${STAMP}")
