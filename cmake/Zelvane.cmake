# Helpers shared by every folder.

# zelvane_add_subdirectories(a b c): adds the listed sub-folders that exist.
function(zelvane_add_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# zelvane_add_test(NAME name SOURCES ... LIBS ...): a GoogleTest program run under CTest,
# offscreen, with its own configuration and data folders.
function(zelvane_add_test)
  if(NOT ZELVANE_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE
    ZELVANE_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    ZELVANE_PROGRAM_DIR="${ZELVANE_PROGRAM_DIR}")
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    # Tests find the program folder through the compiled-in ZELVANE_PROGRAM_DIR; the environment
    # does not carry it, so a test binary's own folder stays its default program folder.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# zelvane_add_benchmark(NAME name SOURCES ... LIBS ...)
function(zelvane_add_benchmark)
  if(NOT ZELVANE_BENCH OR NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_compile_definitions(${B_NAME} PRIVATE ZELVANE_PROGRAM_DIR="${ZELVANE_PROGRAM_DIR}")
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# zelvane_add_fuzzer(NAME name ENTRY function SOURCES ... LIBS ...): a libFuzzer harness whose
# int function(const uint8_t*, size_t) takes each input; built with -DZELVANE_FUZZ=ON only (into
# build-fuzz/fuzz/). Its seeds and the inputs it found live in the folder's
# tests/fuzz-corpus/<name>; the folder's tests replay them through the same function.
# The entry is required in every configuration, so that a harness declared without one stops the
# ordinary build as well; the folder's tests compile the harness and replay its corpus.
function(zelvane_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;ENTRY" "SOURCES;LIBS" ${ARGN})
  if(NOT F_ENTRY)
    message(FATAL_ERROR "zelvane_add_fuzzer(${F_NAME}): ENTRY names the function each input goes through")
  endif()
  if(NOT ZELVANE_FUZZ)
    return()
  endif()
  set(entry ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}_entry.cpp)
  file(CONFIGURE OUTPUT ${entry} CONTENT "#include <cstddef>\n#include <cstdint>\n\
int ${F_ENTRY}(const std::uint8_t* data, std::size_t size);\n\
extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return ${F_ENTRY}(data, size); }\n")
  add_executable(${F_NAME} ${F_SOURCES} ${entry})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(${F_NAME} PRIVATE ZELVANE_PROGRAM_DIR="${ZELVANE_PROGRAM_DIR}")
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# zelvane_program(target [DIR folder]): puts an executable into the program folder (or a sub-folder).
function(zelvane_program target)
  cmake_parse_arguments(P "" "DIR" "" ${ARGN})
  if(NOT P_DIR)
    set(P_DIR ${ZELVANE_PROGRAM_DIR})
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${P_DIR})
endfunction()

# zelvane_copy_data(TARGET t DEST folder FILES ...): copies data files into the program folder at build time.
function(zelvane_copy_data)
  cmake_parse_arguments(C "" "TARGET;DEST" "FILES" ${ARGN})
  set(outputs)
  foreach(f ${C_FILES})
    get_filename_component(name ${f} NAME)
    set(out ${C_DEST}/${name})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${C_DEST}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${out}
      DEPENDS ${f} VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${C_TARGET} ALL DEPENDS ${outputs})
endfunction()

# zelvane_add_child_directories(): adds every sub-folder that has a CMakeLists.txt.
function(zelvane_add_child_directories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
