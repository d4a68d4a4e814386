# cmake -DROOT=<folder> -P CheckLayers.cmake <layer>...
#
# Holds the includes of a program's folder to its layers. Each <layer> is a
# folder below ROOT followed by the folders it may include besides its own,
# separated by blanks ("media core engines"). A file belongs to the deepest
# layer holding it; its include of "<name of ROOT>/<path>" is allowed when
# <path> lies in that same layer or below a folder the layer names. Files
# right in ROOT (the program) may include anything; a file that no layer
# holds is a fault, so that a new folder gets its rule. An include that
# climbs with ".." is a fault anywhere: it would name a file by where the
# includer sits, out of sight of the layers. Every C++ source and header
# is read, whatever its extension. Fails naming every offending file and
# include.

get_filename_component(prefix "${ROOT}" NAME)

# The layers follow the script's name.
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(CMAKE_ARGV${i} STREQUAL "-P")
    math(EXPR first "${i} + 2")
  endif()
endforeach()
if(NOT DEFINED first OR first GREATER last)
  message(FATAL_ERROR "No layers given")
endif()
set(layers)
foreach(i RANGE ${first} ${last})
  string(REGEX MATCHALL "[^ \t]+" words "${CMAKE_ARGV${i}}")
  list(POP_FRONT words folder)
  list(APPEND layers ${folder})
  set(allowed_${folder} ${words})
endforeach()

# True when `path` lies below `folder`.
function(below path folder out)
  string(LENGTH "${folder}/" n)
  string(SUBSTRING "${path}" 0 ${n} head)
  if(head STREQUAL "${folder}/")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The deepest layer holding `path` (empty: none).
function(layer_of path out)
  set(found "")
  foreach(folder ${layers})
    below("${path}" "${folder}" inside)
    string(LENGTH "${folder}" n)
    string(LENGTH "${found}" m)
    if(inside AND n GREATER m)
      set(found ${folder})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(include_line "^[ \t]*#[ \t]*include[ \t]*[\"<]${prefix}/")
set(climbing_line "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*/)?\\.\\./")
set(globs)
foreach(extension c cc cpp cxx c++ C h hh hpp hxx h++ H inl ipp tpp ixx cppm)
  list(APPEND globs "${ROOT}/*.${extension}")
endforeach()
file(GLOB_RECURSE files RELATIVE "${ROOT}" ${globs})
list(SORT files)
set(faults)
foreach(file ${files})
  file(STRINGS "${ROOT}/${file}" climbing REGEX "${climbing_line}")
  foreach(line ${climbing})
    string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]*).*$" "\\1" target "${line}")
    list(APPEND faults "${prefix}/${file}: includes \"${target}\", a path that climbs")
  endforeach()
  if(NOT file MATCHES "/")
    continue()
  endif()
  layer_of("${file}" own)
  if(own STREQUAL "")
    list(APPEND faults "${prefix}/${file}: in no layer")
    continue()
  endif()
  file(STRINGS "${ROOT}/${file}" includes REGEX "${include_line}")
  foreach(line ${includes})
    string(REGEX REPLACE "${include_line}([^\">]*).*$" "\\1" target "${line}")
    layer_of("${target}" theirs)
    set(allowed FALSE)
    if(theirs STREQUAL own)
      set(allowed TRUE)
    endif()
    foreach(folder ${allowed_${own}})
      below("${target}" "${folder}" inside)
      if(inside)
        set(allowed TRUE)
      endif()
    endforeach()
    if(NOT allowed)
      list(APPEND faults "${prefix}/${file}: includes ${prefix}/${target}, above or beside ${own}")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the layers of ${prefix}/ (its CMakeLists.txt lists them):\n  ${text}")
endif()
message(STATUS "${count} files of ${prefix}/ include only their own layer and those it may")
