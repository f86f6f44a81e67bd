# The template album database in the program folder's MasterDB, made by the build with the
# record modules; a staged program folder without an album database gets a copy of it.
add_executable(MakeTemplate ${CMAKE_SOURCE_DIR}/database/MakeTemplate_main.cpp)
target_link_libraries(MakeTemplate PRIVATE ${VL_ALL_LIBS} vl_deps)
set_target_properties(MakeTemplate PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/buildtools)

set(VL_TEMPLATE_DB ${VL_PROGRAM_DIR}/MasterDB/VLPA.mdb)
add_custom_command(OUTPUT ${VL_TEMPLATE_DB}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${VL_TEMPLATE_DB}
  COMMAND MakeTemplate ${VL_TEMPLATE_DB} ${VL_PROGRAM_DIR}/VLPA.mdb
  DEPENDS MakeTemplate
  COMMENT "Making the template album database"
  VERBATIM)
add_custom_target(vl_template_db ALL DEPENDS ${VL_TEMPLATE_DB})
add_dependencies(VLPA vl_template_db)
add_dependencies(VLUtils vl_template_db)
