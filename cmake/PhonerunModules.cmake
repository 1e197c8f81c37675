# One static library per engine/game folder. Components register themselves by
# name from static initialisers, so every module is linked whole
# (WHOLE_ARCHIVE); modules name the modules they may use, which also enforces
# the layering rules of the architecture at link time.
#
#   pr_module(engine_physics DEPS engine_core engine_resources LIBS phonerun_bullet)
#
# Sources are every .cpp under the calling folder.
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
