# The libraries of the subsystem folders, their tests, and the check of their order.
#
# The folders stand in the order of KORVIX_ORDER; a folder that exists (it has a CMakeLists.txt)
# is a subsystem and is listed in KORVIX_SUBSYSTEMS. Its CMakeLists.txt is one call:
#
#   korvix_subsystem(<folder> [DEPENDS <folder>...] [WINDOWS <name>...] [GUI])
#
# which builds
#   korvix_<folder>          the engine: Qt Core (and Qt Gui with GUI, for a folder whose engine
#                            draws or loads pictures), never Qt Widgets; it links the engines
#                            of the DEPENDS folders, which must stand before it in the order;
#   korvix_<folder>_windows  the windows, when the folder has any: its own engine, Qt Widgets
#                            and the windows libraries of every folder below it that has one.
#
# Sources are picked up from the folder, so a new file needs no edit here. Window sources are the
# files named Form*.h / Form*.cpp, the files named in the WINDOWS list (a name without its
# ending covers its .h and its .cpp) and every .qrc; every other .h and .cpp is engine code.
#
# Tests: every tests/*_test.cpp is a test of its own; a folder's engine tests make one program
# and its window tests another, with tests/support/*.cpp (see korvix_tests below). A test named
# after a window source (FormMenu_test, QtUiPort_test) is a window test and links the windows
# library; any other test is an engine test and links the engine library only. The
# engine tests of a GUI folder run under a QGuiApplication (fonts and painting, still no widgets).

set(KORVIX_SUBSYSTEMS)
foreach(_dir ${KORVIX_ORDER})
  if(EXISTS ${CMAKE_SOURCE_DIR}/${_dir}/CMakeLists.txt)
    list(APPEND KORVIX_SUBSYSTEMS ${_dir})
  endif()
endforeach()

# Precompiled headers. Parsing the standard and Qt headers that nearly every source includes is
# about half of a source's compile time (more for the test sources, compiled at -O0): each
# library and test program parses them once, into its own precompiled header, and its sources
# start from that. KORVIX_PCH=OFF builds without them, which shows a source that names a standard
# or Qt class without including its header.
option(KORVIX_PCH "Precompile the common standard, Qt and test headers" ON)
set(KORVIX_PCH_STD <algorithm> <array> <cstdint> <cstdio> <cstring> <filesystem> <functional>
    <map> <memory> <optional> <set> <string> <string_view> <system_error> <utility> <vector>)
set(KORVIX_PCH_WIDGETS <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QEvent>
    <QGridLayout> <QGroupBox> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QPainter>
    <QPlainTextEdit> <QPushButton> <QRadioButton> <QSpinBox> <QStatusBar> <QTableWidget>
    <QTimer> <QVBoxLayout> <QWidget>)
set(KORVIX_PCH_TESTS <gtest/gtest.h>)
set(KORVIX_PCH_WINDOW_TESTS <QTest>)
# korvix_precompile(<target> ENGINE|WINDOWS|ENGINE_TESTS|WINDOW_TESTS|FUZZ): the headers of its
# kind. An engine's list holds no Qt header, so no engine source sees Qt Widgets through it. The
# libraries of one kind are compiled with the same options, so the first library of a kind makes
# the precompiled header and the others take it from there (the fuzz tree's libraries, compiled
# with other options, are a kind of their own). Each test program makes its own: GCC takes a
# precompiled header only where every macro of the command line is as it was, and a test program
# is told the folder of its own fixtures.
function(korvix_precompile target kind)
  if(NOT KORVIX_PCH)
    return()
  endif()
  get_property(_first GLOBAL PROPERTY KORVIX_PCH_FIRST_${kind})
  if(_first AND NOT kind MATCHES "TESTS$")
    target_precompile_headers(${target} REUSE_FROM ${_first})
    return()
  endif()
  set_property(GLOBAL PROPERTY KORVIX_PCH_FIRST_${kind} ${target})
  set(_h ${KORVIX_PCH_STD})
  if(kind MATCHES "^WINDOW")
    list(APPEND _h ${KORVIX_PCH_WIDGETS})
  endif()
  if(kind MATCHES "TESTS$")
    list(APPEND _h ${KORVIX_PCH_TESTS})
  endif()
  if(kind STREQUAL "WINDOW_TESTS")
    list(APPEND _h ${KORVIX_PCH_WINDOW_TESTS})
  endif()
  if(kind STREQUAL "FUZZ")
    # The fuzz build's compiler may lack std::source_location (fuzz/SourceLocation.h).
    list(PREPEND _h ${CMAKE_SOURCE_DIR}/fuzz/SourceLocation.h)
  endif()
  target_precompile_headers(${target} PRIVATE ${_h})
endfunction()

# Shared by both test entries (left out of a fuzz tree's build, as the tests are). The file guard
# (foundation/testing/FileGuard.cpp) holds in every test program and in every program a test
# starts: a call of the program's code that creates, truncates, renames or removes a file outside
# the door fails the process. It is linked into each test program (korvix_test_file_guard), which
# hands it on to the programs it starts as a preloaded library (korvix_file_guard); the fuzz
# targets link the same source (fuzz/CMakeLists.txt).
set(_part)
if(KORVIX_FUZZ)
  set(_part EXCLUDE_FROM_ALL)
endif()
add_library(korvix_file_guard MODULE ${_part} ${CMAKE_SOURCE_DIR}/foundation/testing/FileGuard.cpp)
target_link_libraries(korvix_file_guard PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(korvix_file_guard PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_library(korvix_test_file_guard OBJECT ${_part} ${CMAKE_SOURCE_DIR}/foundation/testing/FileGuard.cpp)
target_compile_definitions(korvix_test_file_guard PRIVATE KORVIX_FILE_GUARD_LINKED
                           KORVIX_FILE_GUARD_TESTS="$<TARGET_FILE:korvix_file_guard>")
# The guard tells the program's calls from the test's own by the program's code on the stack: the
# program's libraries are linked into a stretch of their own, korvix_program_code_begin ... _end.
set(_code)
foreach(_dir ${KORVIX_ORDER} app)
  string(APPEND _code "    *libkorvix_${_dir}.a:*(.text .text.*)\n    *libkorvix_${_dir}_windows.a:*(.text .text.*)\n")
endforeach()
set(KORVIX_PROGRAM_CODE_LD ${CMAKE_BINARY_DIR}/ProgramCode.ld)
file(CONFIGURE OUTPUT ${KORVIX_PROGRAM_CODE_LD} CONTENT
"/* The program's code in a stretch of its own (foundation/testing/FileGuard.cpp). */
SECTIONS {
  .text.korvix_program : {
    korvix_program_code_begin = .;
${_code}    korvix_program_code_end = .;
  }
} INSERT BEFORE .text;
")
# korvix_guarded(<program>): the test program runs under the file guard. The guard's calls and the
# door's mark are exported, so the libraries the program loads (Qt's plug-ins, sqlite) call them.
function(korvix_guarded program)
  target_sources(${program} PRIVATE $<TARGET_OBJECTS:korvix_test_file_guard>)
  target_link_libraries(${program} PRIVATE ${CMAKE_DL_LIBS})
  target_link_options(${program} PRIVATE -Wl,-T,${KORVIX_PROGRAM_CODE_LD}
                      -Wl,--dynamic-list=${CMAKE_SOURCE_DIR}/foundation/testing/FileGuard.list)
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${KORVIX_PROGRAM_CODE_LD}
               ${CMAKE_SOURCE_DIR}/foundation/testing/FileGuard.list)
  add_dependencies(${program} korvix_file_guard)
endfunction()
add_library(korvix_test_support STATIC ${_part} ${CMAKE_SOURCE_DIR}/foundation/testing/TestSupport.cpp
            ${CMAKE_SOURCE_DIR}/foundation/testing/WritersTable.cpp)
target_link_libraries(korvix_test_support PUBLIC korvix_foundation GTest::gtest GTest::gmock Qt6::Test)
# The table of writers names the program's sources relative to their folder.
target_compile_definitions(korvix_test_support PRIVATE KORVIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_library(korvix_test_main STATIC ${_part} ${CMAKE_SOURCE_DIR}/foundation/testing/TestMain.cpp)
target_link_libraries(korvix_test_main PUBLIC korvix_test_support)
add_library(korvix_test_main_windows STATIC ${_part} ${CMAKE_SOURCE_DIR}/foundation/testing/TestMainWindows.cpp
            ${CMAKE_SOURCE_DIR}/foundation/testing/WindowsAtRest.cpp)
target_link_libraries(korvix_test_main_windows PUBLIC korvix_test_support korvix_foundation_windows)
add_library(korvix_test_main_gui STATIC ${_part} ${CMAKE_SOURCE_DIR}/foundation/testing/TestMainGui.cpp)
target_link_libraries(korvix_test_main_gui PUBLIC korvix_test_support Qt6::Gui)


# A file added to a library must reach moc too, but the moc step only watches the files it saw
# last time: when the library's list of sources changes, its stamp is dropped so it runs.
function(_korvix_refresh_moc target sources)
  set(_list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  string(JOIN "\n" _content ${sources})
  set(_old "")
  if(EXISTS ${_list_file})
    file(READ ${_list_file} _old)
  endif()
  if(NOT _old STREQUAL _content)
    file(WRITE ${_list_file} "${_content}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# A library of the given sources: static when there is code to compile, else an interface
# library (a folder whose engine or windows are still empty links like any other).
function(_korvix_add_library target sources)
  set(_code ${sources})
  list(FILTER _code INCLUDE REGEX "\\.(cpp|qrc)$")
  if(_code)
    add_library(${target} STATIC ${sources})
    _korvix_refresh_moc(${target} "${sources}")
    if(target MATCHES "_windows$")
      korvix_precompile(${target} WINDOWS)
    else()
      korvix_precompile(${target} ENGINE)
    endif()
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    set_property(GLOBAL PROPERTY KORVIX_KIND_${target} STATIC)
  else()
    add_library(${target} INTERFACE ${sources})
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    set_property(GLOBAL PROPERTY KORVIX_KIND_${target} INTERFACE)
  endif()
endfunction()

function(_korvix_link target)
  get_property(_kind GLOBAL PROPERTY KORVIX_KIND_${target})
  if(_kind STREQUAL "STATIC")
    target_link_libraries(${target} PUBLIC ${ARGN})
  else()
    target_link_libraries(${target} INTERFACE ${ARGN})
  endif()
endfunction()

function(korvix_subsystem folder)
  cmake_parse_arguments(PARSE_ARGV 1 _a "GUI" "" "DEPENDS;WINDOWS")
  set(_engine korvix_${folder})
  set(_windows korvix_${folder}_windows)
  list(FIND KORVIX_ORDER ${folder} _pos)
  if(_pos LESS 0)
    message(FATAL_ERROR "${folder} is not in KORVIX_ORDER")
  endif()

  # The folders below it that it links, directly and through them.
  set(_below)
  foreach(_dep ${_a_DEPENDS})
    list(FIND KORVIX_ORDER ${_dep} _dep_pos)
    if(_dep_pos LESS 0 OR NOT _dep_pos LESS _pos)
      message(FATAL_ERROR "korvix_${folder} may link only libraries before it in KORVIX_ORDER, not ${_dep}")
    endif()
    if(NOT TARGET korvix_${_dep})
      message(FATAL_ERROR "korvix_${folder} depends on ${_dep}, which has no library")
    endif()
    get_property(_dep_below GLOBAL PROPERTY KORVIX_BELOW_${_dep})
    list(APPEND _below ${_dep} ${_dep_below})
  endforeach()
  list(REMOVE_DUPLICATES _below)
  set_property(GLOBAL PROPERTY KORVIX_BELOW_${folder} ${_below})

  # Engine and window sources.
  file(GLOB _all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                   ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  set(_engine_src)
  set(_windows_src)
  foreach(_f ${_all})
    get_filename_component(_name ${_f} NAME_WE)
    get_filename_component(_ext ${_f} EXT)
    if(_name MATCHES "^Form" OR _ext STREQUAL ".qrc" OR _name IN_LIST _a_WINDOWS)
      list(APPEND _windows_src ${_f})
    else()
      list(APPEND _engine_src ${_f})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY KORVIX_ENGINE_SOURCES_${folder} ${_engine_src})
  set_property(GLOBAL PROPERTY KORVIX_WINDOWS_SOURCES_${folder} ${_windows_src})
  set_property(GLOBAL PROPERTY KORVIX_GUI_${folder} ${_a_GUI})

  _korvix_add_library(${_engine} "${_engine_src}")
  set(_qt Qt6::Core)
  if(_a_GUI)
    list(APPEND _qt Qt6::Gui)
  endif()
  set(_deps)
  foreach(_dep ${_a_DEPENDS})
    list(APPEND _deps korvix_${_dep})
  endforeach()
  _korvix_link(${_engine} ${_qt} ${_deps})

  if(_windows_src)
    _korvix_add_library(${_windows} "${_windows_src}")
    set(_wdeps)
    foreach(_dep ${_below})
      if(TARGET korvix_${_dep}_windows)
        list(APPEND _wdeps korvix_${_dep}_windows)
      endif()
    endforeach()
    _korvix_link(${_windows} ${_engine} ${_wdeps} Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
  endif()

  korvix_tests(${folder} WINDOWS_NAMES ${_a_WINDOWS})
endfunction()

# korvix_tests(<folder> [PREFIX <prefix>] [LIBRARIES <engine libs>] [WINDOWS_LIBRARIES <libs>]
#              [SOURCES <files>]):
# the tests/*_test.cpp of the current folder are linked into two programs, <prefix>_tests (the
# engine tests) and <prefix>_window_tests (the window tests; prefix korvix_<folder> by default),
# each with tests/support/*.cpp and the SOURCES. Every test file is still a test of its own,
# <prefix>_<name>, which runs its program on the tests written in that file
# (--korvix_test_file=<name>) with the offscreen platform and a fresh program folder; and each
# program is one more test, <program>_shuffled (label order), all its tests in one process in a
# shuffled order. Window
# sources of the folder make window tests (see above); ALL_WINDOWS makes every test a window test.
# One program per kind keeps the build from compiling the support files, running moc and linking
# once per test file.
function(korvix_tests folder)
  cmake_parse_arguments(PARSE_ARGV 1 _a "ALL_WINDOWS" "PREFIX" "WINDOWS_NAMES;LIBRARIES;WINDOWS_LIBRARIES;SOURCES")
  if(NOT _a_PREFIX)
    set(_a_PREFIX korvix_${folder})
  endif()
  if(NOT _a_LIBRARIES)
    set(_a_LIBRARIES korvix_${folder})
  endif()
  if(NOT _a_WINDOWS_LIBRARIES AND TARGET korvix_${folder}_windows)
    set(_a_WINDOWS_LIBRARIES korvix_${folder}_windows)
  endif()
  get_property(_gui GLOBAL PROPERTY KORVIX_GUI_${folder})
  if(_gui)
    set(_engine_main korvix_test_main_gui)
  else()
    set(_engine_main korvix_test_main)
  endif()
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  file(GLOB _support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
  set(_engine_tests)
  set(_window_tests)
  foreach(_t ${_tests})
    get_filename_component(_n ${_t} NAME_WE)
    string(REGEX REPLACE "_test$" "" _subject ${_n})
    if(_a_ALL_WINDOWS OR _subject MATCHES "^Form" OR _subject IN_LIST _a_WINDOWS_NAMES)
      if(NOT _a_WINDOWS_LIBRARIES)
        message(FATAL_ERROR "${_n} is a window test, but ${folder} has no windows")
      endif()
      list(APPEND _window_tests ${_t})
    else()
      list(APPEND _engine_tests ${_t})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY KORVIX_ENGINE_TESTS ${_engine_tests})
  set_property(GLOBAL APPEND PROPERTY KORVIX_WINDOW_TESTS ${_window_tests})

  foreach(_kind engine window)
    if(_kind STREQUAL "engine")
      set(_program ${_a_PREFIX}_tests)
      set(_files ${_engine_tests})
      set(_libs ${_a_LIBRARIES} ${_engine_main})
    else()
      set(_program ${_a_PREFIX}_window_tests)
      set(_files ${_window_tests})
      set(_libs ${_a_WINDOWS_LIBRARIES} korvix_test_main_windows)
    endif()
    if(NOT _files)
      continue()
    endif()
    add_executable(${_program} ${_files} ${_support} ${_a_SOURCES})
    set_target_properties(${_program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_include_directories(${_program} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_link_libraries(${_program} PRIVATE ${_libs})
    korvix_guarded(${_program})
    if(_kind STREQUAL "engine")
      korvix_precompile(${_program} ENGINE_TESTS)
    else()
      korvix_precompile(${_program} WINDOW_TESTS)
    endif()
    # CI's build type Check compiles the test code itself without optimisation, which halves its
    # compile time; the libraries under test stay optimised.
    target_compile_options(${_program} PRIVATE $<$<CONFIG:Check>:-O0>)
    target_compile_definitions(${_program} PRIVATE
      KORVIX_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
      KORVIX_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
      KORVIX_BIN_DIR="${KORVIX_BIN_DIR}")
    foreach(_t ${_files})
      get_filename_component(_n ${_t} NAME_WE)
      add_test(NAME ${_a_PREFIX}_${_n} COMMAND ${_program} --korvix_test_file=${_n})
      set_tests_properties(${_a_PREFIX}_${_n} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;KORVIX_TEST_MODE=1"
        TIMEOUT 600)
    endforeach()
    # The program runs under the file guard: its probe's write outside the door, made while the
    # program's code calls, ends it with the guard's message (foundation/testing/TestSupport.cpp).
    add_test(NAME ${_program}_guarded COMMAND ${_program} --gtest_also_run_disabled_tests
             --gtest_filter=FileGuardProbe.*)
    set_tests_properties(${_program}_guarded PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;KORVIX_TEST_MODE=1"
      PASS_REGULAR_EXPRESSION "korvix file guard: fopen[(][^)]*written-outside-the-door.txt[)] outside the file door"
      TIMEOUT 120)
    # The whole program in one process, its tests in a shuffled order (a fixed seed, so a failure
    # repeats): a test that needs what another left, or leaves what another reads, fails here
    # although it passes in its file's test.
    add_test(NAME ${_program}_shuffled COMMAND ${_program} --gtest_shuffle --gtest_random_seed=7919)
    # It runs as long as the program's file tests together, the longest tests of all: a fresh tree
    # (CI's clone), which has no times of earlier runs, starts these first, so that no core stands
    # idle at the end while one of them runs alone. The programs with more test files go first.
    # Its limit only catches a hang: the program of the whole app's windows takes about ten
    # minutes alone and more beside a full CTest on a loaded machine.
    list(LENGTH _files _file_count)
    set_tests_properties(${_program}_shuffled PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;KORVIX_TEST_MODE=1"
      LABELS order
      COST ${_file_count}
      TIMEOUT 1800)
  endforeach()
endfunction()

# The test korvix_layers: fails when an engine library's link interface names Qt Widgets (or Qt
# Gui without GUI) or a library above it, when a windows library links one above it, or when a
# source includes a header of a folder above its own (or an engine source a window header or a
# Qt Widgets header). Called once, after every folder was added.
function(korvix_layer_check)
  set(_out "ORDER|${KORVIX_ORDER}\n")
  foreach(_dir ${KORVIX_SUBSYSTEMS})
    get_property(_gui GLOBAL PROPERTY KORVIX_GUI_${_dir})
    foreach(_kind engine windows)
      if(_kind STREQUAL "engine")
        set(_t korvix_${_dir})
      else()
        set(_t korvix_${_dir}_windows)
      endif()
      if(NOT TARGET ${_t})
        continue()
      endif()
      get_property(_lk GLOBAL PROPERTY KORVIX_KIND_${_t})
      set(_links "$<TARGET_PROPERTY:${_t},INTERFACE_LINK_LIBRARIES>")
      if(_lk STREQUAL "STATIC")
        set(_links "${_links};$<TARGET_PROPERTY:${_t},LINK_LIBRARIES>")
      endif()
      string(APPEND _out "LIB|${_dir}|${_kind}|${_gui}|${_t}|${_links}\n")
    endforeach()
    get_property(_es GLOBAL PROPERTY KORVIX_ENGINE_SOURCES_${_dir})
    get_property(_ws GLOBAL PROPERTY KORVIX_WINDOWS_SOURCES_${_dir})
    string(APPEND _out "SRC|${_dir}|engine|${_es}\n")
    string(APPEND _out "SRC|${_dir}|windows|${_ws}\n")
  endforeach()
  get_property(_et GLOBAL PROPERTY KORVIX_ENGINE_TESTS)
  get_property(_wt GLOBAL PROPERTY KORVIX_WINDOW_TESTS)
  string(APPEND _out "TESTS|engine|${_et}\n")
  string(APPEND _out "TESTS|windows|${_wt}\n")
  # The headers of Qt Widgets and Qt PrintSupport, which no engine source may include.
  set(_qt_headers)
  foreach(_m Widgets PrintSupport)
    get_target_property(_dirs Qt6::${_m} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(_d ${_dirs})
      if(_d MATCHES "Qt${_m}$" AND IS_DIRECTORY ${_d})
        file(GLOB _hs RELATIVE ${_d} ${_d}/Q*)
        list(APPEND _qt_headers ${_hs})
      endif()
    endforeach()
  endforeach()
  string(APPEND _out "QTWIDGETS|${_qt_headers}\n")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/korvix_layers.txt CONTENT "${_out}")
  add_test(NAME korvix_layers
           COMMAND ${CMAKE_COMMAND} -DLAYERS=${CMAKE_BINARY_DIR}/korvix_layers.txt
                   -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
endfunction()
