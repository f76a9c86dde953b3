# pendix_embed_resources(TARGET [NAME TYPE FILE]...)
#   Embeds each FILE into TARGET as the resource NAME of type TYPE, found at run
#   time with FindResourceData(NAME, TYPE) from platform/Resources.h. The bytes
#   are turned into a generated source at build time (pendix-embed), rebuilt when
#   a file changes. Relative FILE paths are taken from the calling folder.
#   TARGET must be an executable or an OBJECT library: the generated code
#   registers itself from a static initialiser, which a static library would drop.
include_guard(GLOBAL)

function(pendix_embed_resources TARGET)
  get_target_property(kind ${TARGET} TYPE)
  if(NOT kind STREQUAL "EXECUTABLE" AND NOT kind STREQUAL "OBJECT_LIBRARY")
    message(FATAL_ERROR "pendix_embed_resources: ${TARGET} must be an executable or OBJECT library")
  endif()
  list(LENGTH ARGN count)
  math(EXPR rest "${count} % 3")
  if(NOT rest EQUAL 0)
    message(FATAL_ERROR "pendix_embed_resources: arguments come in NAME TYPE FILE triples")
  endif()
  set(args "")
  set(files "")
  set(i 0)
  while(i LESS count)
    math(EXPR t "${i} + 1")
    math(EXPR f "${i} + 2")
    list(GET ARGN ${i} name)
    list(GET ARGN ${t} type)
    list(GET ARGN ${f} file)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND args ${name} ${type} ${file})
    list(APPEND files ${file})
    math(EXPR i "${i} + 3")
  endwhile()
  # One generated source per call, numbered per target.
  get_property(calls TARGET ${TARGET} PROPERTY PENDIX_RESOURCE_CALLS)
  if(NOT calls)
    set(calls 0)
  endif()
  math(EXPR calls "${calls} + 1")
  set_property(TARGET ${TARGET} PROPERTY PENDIX_RESOURCE_CALLS ${calls})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}_resources_${calls}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND pendix-embed ${out} ${args}
    DEPENDS pendix-embed ${files}
    COMMENT "Embedding resources into ${TARGET}"
    VERBATIM)
  target_sources(${TARGET} PRIVATE ${out})
  target_link_libraries(${TARGET} PRIVATE pendix_platform)
endfunction()
