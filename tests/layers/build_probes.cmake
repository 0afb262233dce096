# Builds each probe of CASES ("target|layer|header|expected" entries) in the
# build tree BUILD: "found" must compile, "missing" must fail because the
# header is not found.
set(failures "")
foreach(c IN LISTS CASES)
  string(REPLACE "|" ";" f "${c}")
  list(GET f 0 target)
  list(GET f 1 layer)
  list(GET f 2 header)
  list(GET f 3 expected)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${target}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX MATCH "${header}['\"]?:? (file )?not found|${header}: No such file" not_found "${out}")
  if(expected STREQUAL "found" AND NOT rc EQUAL 0)
    string(APPEND failures "${layer} cannot include ${header}:\n${out}\n")
  elseif(expected STREQUAL "missing" AND (rc EQUAL 0 OR NOT not_found))
    string(APPEND failures "${layer} includes ${header} (build result ${rc}):\n${out}\n")
  else()
    message(STATUS "${layer}: ${header} ${expected}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
