# One static library per engine/game folder. Components register themselves by
# name from static initialisers, so every module is linked whole
# (WHOLE_ARCHIVE); modules name the modules they may use, which also enforces
# the layering rules of the architecture at link time.
#
#   pr_module(engine_physics DEPS engine_core engine_resources LIBS phonerun_bullet)
#
# Sources are every .cpp under the calling folder.

# The headers nearly every source includes, precompiled once and reused by every
# module, executable and test of ours (GoogleTest's copy for the tests only). With
# GCC a precompiled header that does not fit a target's flags is skipped and the
# headers are read as usual, so a mismatch costs time, never a wrong build; clang
# refuses a mismatch, so there each target precompiles its own.
set(PHONERUN_PCH_HEADERS
  <algorithm> <array> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream>
  <functional> <limits> <map> <memory> <optional> <set> <string> <string_view> <unordered_map>
  <utility> <vector>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp> <glm/gtc/matrix_transform.hpp> <glm/gtx/quaternion.hpp>)
set(PHONERUN_PCH_TEST_HEADERS ${PHONERUN_PCH_HEADERS} <gtest/gtest.h>)
if(PHONERUN_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(_pch_src ${CMAKE_BINARY_DIR}/phonerun_pch.cpp)
  file(WRITE ${_pch_src} "// The precompiled headers' own translation unit.\n")
  add_library(phonerun_pch OBJECT ${_pch_src})
  # The same glm switches as engine_core gives every module.
  target_compile_definitions(phonerun_pch PRIVATE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
  target_link_libraries(phonerun_pch PRIVATE glm::glm)
  target_precompile_headers(phonerun_pch PRIVATE ${PHONERUN_PCH_HEADERS})
  if(TARGET GTest::gtest)
    add_library(phonerun_pch_test OBJECT ${_pch_src})
    target_compile_definitions(phonerun_pch_test PRIVATE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
    target_link_libraries(phonerun_pch_test PRIVATE glm::glm GTest::gtest)
    target_precompile_headers(phonerun_pch_test PRIVATE ${PHONERUN_PCH_TEST_HEADERS})
  endif()
endif()

# Gives a target of ours the precompiled headers: `pr_pch(target)`, or
# `pr_pch(target TEST)` for a test executable.
function(pr_pch target)
  if(NOT PHONERUN_PCH)
    return()
  endif()
  set(donor phonerun_pch)
  set(headers ${PHONERUN_PCH_HEADERS})
  if("TEST" IN_LIST ARGN)
    set(donor phonerun_pch_test)
    set(headers ${PHONERUN_PCH_TEST_HEADERS})
  endif()
  if(TARGET ${donor})
    target_precompile_headers(${target} REUSE_FROM ${donor})
  else()
    target_precompile_headers(${target} PRIVATE ${headers})
  endif()
endfunction()

function(pr_module name)
  cmake_parse_arguments(M "" "" "DEPS;LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # A folder whose first sources are still to come.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "namespace { [[maybe_unused]] int ${name}_empty = 0; }\n")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(dep IN LISTS M_DEPS)
    target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
  endforeach()
  target_link_libraries(${name} PUBLIC ${M_LIBS})
  target_link_libraries(${name} PRIVATE ${M_PRIVATE_LIBS})
  pr_pch(${name})
  set_property(GLOBAL APPEND PROPERTY PHONERUN_MODULES ${name})
endfunction()

# Links a target against modules, whole.
function(pr_link target)
  foreach(m IN LISTS ARGN)
    get_target_property(kind ${m} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
      target_link_libraries(${target} PRIVATE ${m})
    else()
      target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${m}>")
    endif()
  endforeach()
endfunction()
