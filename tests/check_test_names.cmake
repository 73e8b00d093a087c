# cmake -DCTEST=<ctest> -DBUILD_DIR=<build tree> -P check_test_names.cmake
# Fails when a test of the tree has a name that is long, not unique, or holds a printed value
# (a parameter GoogleTest printed as a memory dump carries addresses, so the name would change
# from one run to the next and `ctest --rerun-failed` would find nothing).
cmake_minimum_required(VERSION 3.25)
set(max_length 120)

execute_process(COMMAND ${CTEST} --test-dir ${BUILD_DIR} -N
  OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "ctest -N failed on ${BUILD_DIR}")
endif()

string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*" lines "${listing}")
set(names)
set(faults)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${line}")
  string(LENGTH "${name}" length)
  if(length GREATER max_length)
    list(APPEND faults "longer than ${max_length} characters: ${name}")
  endif()
  if(name MATCHES "#|GetParam|-byte object")
    list(APPEND faults "a printed value in the name: ${name}")
  endif()
  if(name IN_LIST names)
    list(APPEND faults "twice: ${name}")
  endif()
  list(APPEND names "${name}")
endforeach()

list(LENGTH names count)
if(count EQUAL 0)
  list(APPEND faults "no tests listed")
endif()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "test names:\n  ${text}")
endif()
message(STATUS "${count} test names, all short and readable")
