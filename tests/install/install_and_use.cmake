# Configures, builds and installs the project into a prefix under WORK, once
# with the library static and once shared, then builds the consumer program
# against each installation through find_package and runs it, and runs the
# installed programs.
# The shared library exports the public functions only.
#   cmake -DSOURCE=... -DWORK=... -DGENERATOR=... -DCXX=... -DNM=... -P install_and_use.cmake
# The policies of the project's own version: without them "shared" in an if()
# would be read as the variable of that name, which the first pass sets OFF.
cmake_minimum_required(VERSION 3.22)

foreach(var SOURCE WORK GENERATOR CXX NM)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})

function(step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}\n${out}")
  endif()
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_files prefix)
  foreach(f IN LISTS ARGN)
    if(NOT EXISTS ${prefix}/${f})
      message(FATAL_ERROR "not installed: ${f}")
    endif()
  endforeach()
endfunction()

# The symbols the shared library of PREFIX exports are the functions the
# installed headers mark NIMBARIS_API, each of them, and nothing else of it
# (a GNU-unique object, type "u", is the C++ standard library's own: an inline
# variable of a template it instantiates).
function(check_exports prefix)
  file(READ ${prefix}/include/nimbaris/psychrometrics.h headers)
  file(READ ${prefix}/include/nimbaris/processes.h processes)
  string(APPEND headers "${processes}")
  string(REGEX MATCHALL "NIMBARIS_API [^(;]*[ *]([a-z_]+)\\(" declarations "${headers}")
  set(api "")
  foreach(d IN LISTS declarations)
    string(REGEX REPLACE ".*[ *]([a-z_]+)\\($" "\\1" name "${d}")
    list(APPEND api ${name})
  endforeach()
  list(REMOVE_DUPLICATES api)
  list(LENGTH api count)
  if(count LESS 20)
    message(FATAL_ERROR "the public functions were not found in the headers: ${api}")
  endif()

  step(${NM} -D --defined-only -C ${prefix}/lib/libnimbaris.so.3.0.0)
  string(REPLACE "\n" ";" symbols "${step_output}")
  set(exported "")
  set(stray "")
  foreach(line IN LISTS symbols)
    if(line STREQUAL "" OR line MATCHES "^[0-9a-f]+ u ")
      continue()
    endif()
    set(at -1)
    if(line MATCHES "^[0-9a-f]+ [A-Za-z] nimbaris::([a-z_]+)\\(")
      set(name ${CMAKE_MATCH_1})
      list(FIND api ${name} at)
    endif()
    if(at GREATER -1)
      list(APPEND exported ${name})
    else()
      list(APPEND stray "${line}")
    endif()
  endforeach()
  if(stray)
    list(JOIN stray "\n" stray)
    message(FATAL_ERROR "the shared library exports more than the public functions:\n${stray}")
  endif()
  set(missing ${api})
  list(REMOVE_ITEM missing ${exported})
  if(missing)
    message(FATAL_ERROR "public functions the shared library does not export: ${missing}")
  endif()
  message(STATUS "shared: exports the ${count} public functions and nothing else")
endfunction()

foreach(kind static shared)
  set(prefix ${WORK}/${kind}/prefix)
  if(kind STREQUAL "shared")
    set(shared ON)
    set(type SHARED_LIBRARY)
  else()
    set(shared OFF)
    set(type STATIC_LIBRARY)
  endif()
  step(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/${kind}/build -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
       -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=${shared} -DNIMBARIS_BUILD_TESTS=OFF
       -DNIMBARIS_BUILD_PYTHON=OFF -DCMAKE_INSTALL_PREFIX=${prefix} -DCMAKE_INSTALL_LIBDIR=lib)
  step(${CMAKE_COMMAND} --build ${WORK}/${kind}/build --parallel 4)
  step(${CMAKE_COMMAND} --install ${WORK}/${kind}/build)

  expect_files(${prefix} include/nimbaris/psychrometrics.h include/nimbaris/processes.h lib/cmake/nimbaris/nimbaris-config.cmake
    bin/nimbaris bin/nimbaris-batch share/man/man1/nimbaris.1 share/man/man1/nimbaris-batch.1
    share/doc/nimbaris/LICENSE)
  if(shared)
    # The file with the full version, the SONAME link and the link for the linker.
    expect_files(${prefix} lib/libnimbaris.so lib/libnimbaris.so.3.0 lib/libnimbaris.so.3.0.0)
    check_exports(${prefix})
  else()
    expect_files(${prefix} lib/libnimbaris.a)
  endif()
  # The one library, self-contained: no archive or library of the internal
  # parts beside it.
  file(GLOB libraries RELATIVE ${prefix}/lib ${prefix}/lib/*.a ${prefix}/lib/*.so*)
  list(FILTER libraries EXCLUDE REGEX "^libnimbaris\\.(a|so(\\.3\\.0(\\.0)?)?)$")
  if(libraries)
    message(FATAL_ERROR "other libraries installed: ${libraries}")
  endif()

  # The public headers are all a user sees: no header of the engine or the rest.
  file(GLOB_RECURSE headers RELATIVE ${prefix}/include ${prefix}/include/*)
  list(SORT headers)
  if(NOT headers STREQUAL "nimbaris/processes.h;nimbaris/psychrometrics.h")
    message(FATAL_ERROR "installed headers: ${headers}")
  endif()

  # The installed programs run from the prefix (each with its own static
  # copy of the library, whose internal parts a shared one does not export).
  file(WRITE ${WORK}/${kind}/states.csv "TDB,PHI\n20,0.5\n")
  step(${prefix}/bin/nimbaris-batch ${WORK}/${kind}/states.csv)
  if(NOT step_output MATCHES "\n2,ok,2,20,")
    message(FATAL_ERROR "nimbaris-batch from the prefix:\n${step_output}")
  endif()
  # The interactive program: the banner's Enter, then the end of input.
  file(WRITE ${WORK}/${kind}/keys.txt "\n")
  execute_process(COMMAND ${prefix}/bin/nimbaris INPUT_FILE ${WORK}/${kind}/keys.txt
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "MAIN MENU")
    message(FATAL_ERROR "nimbaris from the prefix (${rc}):\n${out}")
  endif()

  step(${CMAKE_COMMAND} -S ${SOURCE}/tests/install/consumer -B ${WORK}/${kind}/consumer -G ${GENERATOR}
       -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix})
  if(NOT step_output MATCHES "nimbaris 3\\.0\\.0, MIT licence, nimbaris::psychrometrics ${type}")
    message(FATAL_ERROR "the package as found:\n${step_output}")
  endif()
  step(${CMAKE_COMMAND} --build ${WORK}/${kind}/consumer)
  step(${WORK}/${kind}/consumer/room_air)
  message(STATUS "${kind}: ${step_output}")
endforeach()
file(REMOVE_RECURSE ${WORK})
