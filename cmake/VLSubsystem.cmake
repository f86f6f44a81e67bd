# vl_subsystem(name): the library vl_<name> from every .cpp below <name>/ except *_main.cpp.
function(vl_subsystem name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${name}/*.cpp ${CMAKE_SOURCE_DIR}/${name}/*.c ${CMAKE_SOURCE_DIR}/${name}/*.h)
  list(FILTER srcs EXCLUDE REGEX "_main\\.cpp$")
  set(compiled ${srcs})
  list(FILTER compiled INCLUDE REGEX "\\.(cpp|c)$")
  if(NOT compiled)
    # A folder without sources yet still gives a static library, so that every member of
    # the link group below is one the linker can rescan.
    set(empty ${CMAKE_BINARY_DIR}/vl_empty/${name}.cpp)
    file(CONFIGURE OUTPUT ${empty} CONTENT "// No sources in ${name}/ yet.\n")
    list(APPEND srcs ${empty})
  endif()
  add_library(vl_${name} STATIC ${srcs})
  target_link_libraries(vl_${name} PUBLIC vl_deps)
endfunction()

# Every subsystem library, in one group so that the upward calls through registered
# interfaces resolve whatever the order.
set(VL_ALL_LIBS "$<LINK_GROUP:RESCAN,vl_platform,vl_frame,vl_database,vl_imaging,vl_model,vl_output,vl_controls,vl_dialogs,vl_mainwindow,vl_tools,vl_utilities>")

function(vl_program name main)
  add_executable(${name} ${main})
  target_link_libraries(${name} PRIVATE ${VL_ALL_LIBS} vl_deps)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VL_PROGRAM_DIR})
endfunction()
