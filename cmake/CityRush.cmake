# Small helpers that keep each folder's CMakeLists.txt to a few lines.

# cr_add_subdirs(pattern): add every matching folder that has a CMakeLists.txt.
function(cr_add_subdirs pattern)
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${pattern})
  list(SORT dirs)
  foreach(dir ${dirs})
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# cr_library(name SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Every library sees the project root as its include root: #include "platform/scene/Entity.h".
function(cr_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# cr_test(name SOURCES ... DEPS ...): a GoogleTest executable whose cases ctest runs one by one.
function(cr_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  # A suite whose sources are not all there yet (being written) is left out, loudly, rather
  # than breaking the configure step for everyone.
  foreach(src ${A_SOURCES})
    if(NOT IS_ABSOLUTE ${src} AND NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${src})
      message(WARNING "test suite ${name} left out: ${src} is missing")
      return()
    endif()
  endforeach()
  add_executable(${name} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/ErrorLines.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPS} cr_engine GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "CITYRUSH_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# cr_bench(name SOURCES ... DEPS ...): a Google Benchmark executable (not run by ctest).
function(cr_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# cr_game_sources(SOURCES ... DEPS ...): adds a game folder's sources (and the libraries they
# need) to the one game library, cr_game.
function(cr_game_sources)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  foreach(src ${A_SOURCES})
    set_property(GLOBAL APPEND PROPERTY CR_GAME_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${src})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY CR_GAME_DEPS ${A_DEPS})
endfunction()
