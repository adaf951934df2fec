set(SLIPANGLE_WARNINGS -Wall -Wextra)

# slipangle_library(NAME DIR <dir> [DEPS ...]): a static library of every .cpp below <dir>.
# Sources are globbed so that adding a file to a subsystem needs no edit here.
function(slipangle_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${SLIPANGLE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()
