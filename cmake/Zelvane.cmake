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
  # Every test program has the toolkit's windows, so that they all share one precompiled header.
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test Qt6::Widgets GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${T_NAME} PROPERTIES ZELVANE_TEST ON)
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
  set_target_properties(${F_NAME} PROPERTIES ZELVANE_FUZZER ON)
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

# ---------------------------------------------------------------------------------------------
# Build speed: precompiled headers shared through a few holder targets, unity batches, a fast
# linker. zelvane_speed_up_targets() at the end of the top CMakeLists.txt applies them to every
# library and program of the tree, so that the folders' CMakeLists.txt only list their sources.

# The linker: mold when installed, else lld, else the compiler's own; links are most of a one-file
# rebuild.
option(ZELVANE_FAST_LINKER "Link with mold, else lld, when installed" ON)
if(ZELVANE_FAST_LINKER)
  include(CheckLinkerFlag)
  set(ZELVANE_LINKER_FLAG)
  foreach(linker mold lld)
    find_program(ZELVANE_${linker}_PROGRAM NAMES ${linker} ld.${linker})
    if(ZELVANE_${linker}_PROGRAM)
      check_linker_flag(CXX -fuse-ld=${linker} ZELVANE_LINKS_WITH_${linker})
      if(ZELVANE_LINKS_WITH_${linker})
        set(ZELVANE_LINKER_FLAG -fuse-ld=${linker})
        break()
      endif()
    endif()
  endforeach()
  if(ZELVANE_LINKER_FLAG)
    message(STATUS "Linking with ${ZELVANE_LINKER_FLAG}")
    add_link_options(${ZELVANE_LINKER_FLAG})
  endif()
endif()

# Unity builds: a target's sources compile in batches of this many files (a target may set its own
# UNITY_BUILD_BATCH_SIZE); a changed file rebuilds only its batch.
option(ZELVANE_UNITY "Compile the sources of each target in unity batches" ON)
set(ZELVANE_UNITY_LIBRARY_BATCH 8 CACHE STRING "Files per unity batch of a library")
set(ZELVANE_UNITY_TEST_BATCH 8 CACHE STRING "Files per unity batch of a test program")
if(ZELVANE_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a batch the sources are included files, where GCC warns of each class that derives from a
  # type of an anonymous namespace (the tests' fixtures); in a source compiled alone it does not.
  add_compile_options(-Wno-subobject-linkage)
endif()

option(ZELVANE_PCH "Precompile the common standard, Qt and GoogleTest headers" ON)

# The standard headers most of the sources include.
set(ZELVANE_PCH_STD <algorithm> <array> <cmath> <cstdint> <cstring> <exception> <functional> <map>
  <memory> <optional> <stdexcept> <string> <utility> <vector>)
# Qt Core, for every target that uses Qt.
set(ZELVANE_PCH_CORE <QString> <QStringList> <QByteArray> <QList> <QHash> <QFile> <QFileInfo> <QDir>
  <QTemporaryDir> <QPointer> <QRegularExpression> <QTimer> <QDate> <QDateTime> <QProcess>
  <QCoreApplication> <QLocale> <QStandardPaths> <QElapsedTimer>)
# Qt Gui, Widgets and PrintSupport, for the targets with windows.
set(ZELVANE_PCH_WIDGETS <QApplication> <QGuiApplication> <QWidget> <QDialog> <QMainWindow> <QPushButton>
  <QToolButton> <QLabel> <QCheckBox> <QRadioButton> <QComboBox> <QLineEdit> <QSpinBox> <QPlainTextEdit>
  <QGroupBox> <QTabWidget> <QSplitter> <QProgressBar> <QVBoxLayout> <QHBoxLayout> <QGridLayout>
  <QListWidget> <QTreeWidget> <QTableWidget> <QHeaderView> <QMenu> <QAction> <QPainter> <QImage>
  <QKeyEvent> <QScreen> <QPrinter>)
# GoogleTest and GoogleMock, for the test programs.
set(ZELVANE_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# The holders: empty libraries that compile the headers once (CMake adds -Winvalid-pch, which tells
# when a target cannot use its header instead of parsing it silently). A target reuses a holder's header
# when it has the same compile options and at least the holder's definitions (the Qt modules'
# QT_*_LIB), which zelvane_speed_up_targets() checks through the target's links.
if(ZELVANE_PCH)
  set(pch_source ${CMAKE_BINARY_DIR}/pch/pch.cpp)
  file(CONFIGURE OUTPUT ${pch_source} CONTENT "// Holds a precompiled header only.\n")
  foreach(kind core widgets test)
    add_library(zv_pch_${kind} STATIC ${pch_source})
    set_target_properties(zv_pch_${kind} PROPERTIES AUTOMOC OFF)
  endforeach()
  target_link_libraries(zv_pch_core PRIVATE Qt6::Core)
  # PrintSupport's headers without its definition: the windowed targets need not link it.
  foreach(kind widgets test)
    target_link_libraries(zv_pch_${kind} PRIVATE Qt6::Widgets)
    target_include_directories(zv_pch_${kind} SYSTEM PRIVATE
      $<TARGET_PROPERTY:Qt6::PrintSupport,INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_link_libraries(zv_pch_test PRIVATE GTest::gtest GTest::gmock)
  set(headers ${ZELVANE_PCH_STD} ${ZELVANE_PCH_CORE})
  target_precompile_headers(zv_pch_core PRIVATE ${headers})
  list(APPEND headers ${ZELVANE_PCH_WIDGETS})
  target_precompile_headers(zv_pch_widgets PRIVATE ${headers})
  list(APPEND headers ${ZELVANE_PCH_TEST})
  target_precompile_headers(zv_pch_test PRIVATE ${headers})
endif()

# _zelvane_reach(out links...): the targets among links and all they pass on to those that link them;
# a static library's private links ($<LINK_ONLY:...>) reach only link lines, not compilations.
function(_zelvane_reach out)
  set(result)
  foreach(link ${ARGN})
    if(link MATCHES "^\\$<LINK_ONLY:" OR NOT TARGET ${link})
      continue()
    endif()
    get_target_property(alias ${link} ALIASED_TARGET)
    if(alias)
      set(link ${alias})
    endif()
    get_property(done GLOBAL PROPERTY _ZV_REACH_${link} SET)
    if(NOT done)
      set_property(GLOBAL PROPERTY _ZV_REACH_${link} "") # a cycle of static libraries ends here
      get_target_property(passed ${link} INTERFACE_LINK_LIBRARIES)
      set(more)
      if(passed)
        _zelvane_reach(more ${passed})
      endif()
      set_property(GLOBAL PROPERTY _ZV_REACH_${link} ${more})
    endif()
    get_property(more GLOBAL PROPERTY _ZV_REACH_${link})
    list(APPEND result ${link} ${more})
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# _zelvane_link_reach(out target): the targets on target's link line, its static libraries' private
# links included.
function(_zelvane_link_reach out target)
  set(result)
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    get_target_property(links ${t} LINK_LIBRARIES)
    get_target_property(passed ${t} INTERFACE_LINK_LIBRARIES)
    foreach(link ${links} ${passed})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT TARGET ${link})
        continue()
      endif()
      get_target_property(alias ${link} ALIASED_TARGET)
      if(alias)
        set(link ${alias})
      endif()
      if(NOT link IN_LIST result)
        list(APPEND result ${link})
        list(APPEND todo ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# _zelvane_targets(dir out): the targets defined in dir and below.
function(_zelvane_targets dir out)
  get_property(result DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _zelvane_targets(${sub} more)
    list(APPEND result ${more})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# _zelvane_needs_moc(t out): whether moc has anything to do for target t: one of its sources, or
# the header beside one (the files moc looks at), declares a meta-object. A source that does not
# exist yet (generated) counts as needing it. Without it the target's moc step and its empty
# mocs_compilation.cpp, which still loads the precompiled header, are left out.
function(_zelvane_needs_moc t out)
  get_target_property(sources ${t} SOURCES)
  get_target_property(dir ${t} SOURCE_DIR)
  set(files)
  foreach(s ${sources})
    if(s MATCHES "\\$<")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT IS_ABSOLUTE "${s}")
      set(s "${dir}/${s}")
    endif()
    if(s MATCHES "\\.(cpp|h|hpp)$")
      list(APPEND files "${s}")
      if(s MATCHES "\\.cpp$")
        string(REGEX REPLACE "\\.cpp$" ".h" header "${s}")
        if(EXISTS "${header}")
          list(APPEND files "${header}")
        endif()
      endif()
    endif()
  endforeach()
  foreach(f ${files})
    if(NOT EXISTS "${f}")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    file(STRINGS "${f}" hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA" LIMIT_COUNT 1)
    if(hits)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# zelvane_speed_up_targets(): gives every library and program of the tree its unity batches and its
# precompiled header, and leaves moc out of the targets that have nothing for it.
function(zelvane_speed_up_targets)
  _zelvane_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR t MATCHES "^zv_pch_")
      continue()
    endif()
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc)
      _zelvane_needs_moc(${t} moc)
      if(NOT moc)
        set_target_properties(${t} PROPERTIES AUTOMOC OFF)
      endif()
    endif()
    # Fuzz harnesses add their own sanitizer option: a header compiled without it does not fit.
    get_target_property(fuzzer ${t} ZELVANE_FUZZER)
    if(fuzzer)
      continue()
    endif()
    # A program linked with only what runs, and the libraries it links: a section per function
    # and per datum, so that the linker keeps only what the program can reach.
    get_target_property(lean ${t} ZELVANE_LINK_WHAT_RUNS)
    if(lean)
      _zelvane_link_reach(reached ${t})
      foreach(part ${t} ${reached})
        get_target_property(part_type ${part} TYPE)
        get_target_property(imported ${part} IMPORTED)
        if(part_type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" AND NOT imported)
          get_property(marked TARGET ${part} PROPERTY _ZELVANE_SECTIONS SET)
          if(NOT marked)
            set_property(TARGET ${part} PROPERTY _ZELVANE_SECTIONS ON)
            target_compile_options(${part} PRIVATE -ffunction-sections -fdata-sections)
          endif()
        endif()
      endforeach()
    endif()
    if(ZELVANE_UNITY)
      get_target_property(is_test ${t} ZELVANE_TEST)
      get_target_property(batch ${t} UNITY_BUILD_BATCH_SIZE)
      if(NOT batch OR batch EQUAL 8)
        # 8 is CMake's default: the target did not choose.
        if(is_test)
          set(batch ${ZELVANE_UNITY_TEST_BATCH})
        else()
          set(batch ${ZELVANE_UNITY_LIBRARY_BATCH})
        endif()
      endif()
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE ${batch})
    endif()
    if(ZELVANE_PCH)
      get_target_property(links ${t} LINK_LIBRARIES)
      _zelvane_reach(usage ${links})
      get_target_property(is_test ${t} ZELVANE_TEST)
      set(holder)
      if(is_test AND "GTest::gtest" IN_LIST usage AND "Qt6::Widgets" IN_LIST usage)
        set(holder zv_pch_test)
      elseif("Qt6::Widgets" IN_LIST usage)
        set(holder zv_pch_widgets)
      elseif("Qt6::Core" IN_LIST usage)
        set(holder zv_pch_core)
      endif()
      get_target_property(own ${t} PRECOMPILE_HEADERS)
      if(holder AND NOT own)
        target_precompile_headers(${t} REUSE_FROM ${holder})
      endif()
    endif()
  endforeach()
endfunction()

# zelvane_link_what_runs(target): links an executable with only the code its entry points reach and
# only the shared libraries that code calls, so that a short-lived program loads and relocates no
# library it never uses. It needs lld, the linker that drops a library whose only callers were
# dropped; without lld the program links as before.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ZELVANE_LINKS_WITH_lld)
function(zelvane_link_what_runs target)
  if(ZELVANE_LINKS_WITH_lld AND NOT ZELVANE_SANITIZE AND NOT ZELVANE_FUZZ)
    # zelvane_speed_up_targets() gives it and what it links a section per function.
    set_target_properties(${target} PROPERTIES ZELVANE_LINK_WHAT_RUNS ON)
    target_link_options(${target} PRIVATE -fuse-ld=lld LINKER:--gc-sections LINKER:--as-needed)
  else()
    target_link_options(${target} PRIVATE LINKER:--as-needed)
  endif()
endfunction()

# zelvane_link_archives(target name...): the pkg-config target `target` links the archives of its
# libraries `name` (libname.a beside libname.so) where they are installed: a shared library fewer
# for every program to map and relocate at each start. Only for libraries no other library of the
# process loads anyway.
function(zelvane_link_archives target)
  get_target_property(libs ${target} INTERFACE_LINK_LIBRARIES)
  set(chosen)
  foreach(lib IN LISTS libs)
    foreach(name IN LISTS ARGN)
      if(lib MATCHES "/lib${name}\\.so$")
        string(REGEX REPLACE "\\.so$" ".a" archive "${lib}")
        if(EXISTS "${archive}")
          set(lib "${archive}")
        endif()
      endif()
    endforeach()
    list(APPEND chosen "${lib}")
  endforeach()
  set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES "${chosen}")
endfunction()
