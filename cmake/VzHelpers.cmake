# The test support library: the shared test main, the database fixture and the scripted dialogs.
function(vz_add_test_support)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/tests/support/*.cpp ${CMAKE_SOURCE_DIR}/tests/support/*.h)
  add_library(vz_test_support STATIC ${sources})
  target_include_directories(vz_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(vz_test_support PUBLIC vz_ui Qt6::Test)
  vz_test_compile_options(vz_test_support)
endfunction()

# Test sources compile one file at a time: there a precompiled header of whole Qt modules costs
# more to load than the few headers a test includes, and full optimisation and debug information
# double the compile for no gain in what a test finds. The libraries under test keep their flags.
function(vz_test_compile_options target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1 -g0>)
endfunction()

# One executable per folder of tests/. Every class registered with VZ_TEST(Class) in that folder
# becomes its own CTest entry, so classes run in parallel under `ctest -j`.
function(vz_add_test_folder folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/tests/${folder}/*.h)
  if(NOT sources)
    return()
  endif()
  set(target tst_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE vz_test_support)
  vz_autogen_on_sources(${target} ${sources})
  vz_test_compile_options(${target})
  foreach(src ${sources})
    file(STRINGS ${src} lines REGEX "^VZ_TEST\\([A-Za-z0-9_]+\\)")
    foreach(line ${lines})
      string(REGEX REPLACE "^VZ_TEST\\(([A-Za-z0-9_]+)\\).*" "\\1" cls "${line}")
      add_test(NAME ${folder}.${cls} COMMAND ${target} -vzclass ${cls})
      set_tests_properties(${folder}.${cls} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VZ_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
        TIMEOUT 600)
    endforeach()
  endforeach()
  # A folder may add targets of its own that its tests need (stand-ins of outside libraries).
  if(EXISTS ${CMAKE_SOURCE_DIR}/tests/${folder}/CMakeLists.txt)
    add_subdirectory(${CMAKE_SOURCE_DIR}/tests/${folder} ${CMAKE_BINARY_DIR}/tests/${folder})
  endif()
endfunction()

# A deliverable: apps/<name>/main.cpp only.
function(vz_add_app name)
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN})
  # The programs sit side by side at the top of the build folder.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

# Ninja's moc step does not notice a source file added to a glob: when the list of sources
# changes, drop its timestamp so that it runs again.
function(vz_autogen_on_sources target)
  string(SHA1 hash "${ARGN}")
  set(stamp ${CMAKE_BINARY_DIR}/CMakeFiles/${target}.sources-hash)
  set(old "")
  if(EXISTS ${stamp})
    file(READ ${stamp} old)
  endif()
  if(NOT old STREQUAL hash)
    file(REMOVE ${CMAKE_BINARY_DIR}/${target}_autogen/timestamp)
    file(WRITE ${stamp} "${hash}")
  endif()
endfunction()
