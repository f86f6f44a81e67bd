# The folders the programs expect beside them. Their contents are made by the build.
foreach(dir ProgramGraphics MasterDB BackupDB SamplePictures Help)
  file(MAKE_DIRECTORY ${VL_PROGRAM_DIR}/${dir})
endforeach()

# Help pages: the contents page and one page per help context number.
file(GLOB vl_help_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/help/*.html)
set(vl_staged_help)
foreach(page IN LISTS vl_help_pages)
  get_filename_component(name ${page} NAME)
  add_custom_command(OUTPUT ${VL_PROGRAM_DIR}/Help/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page} ${VL_PROGRAM_DIR}/Help/${name}
    DEPENDS ${page} VERBATIM)
  list(APPEND vl_staged_help ${VL_PROGRAM_DIR}/Help/${name})
endforeach()
add_custom_target(vl_help_pages ALL DEPENDS ${vl_staged_help})

# Both programs start on a staged folder with its help pages and its album databases.
foreach(program VLPA VLUtils)
  add_dependencies(${program} vl_help_pages vl_template_db vl_program_graphics vl_sample_pictures)
endforeach()
