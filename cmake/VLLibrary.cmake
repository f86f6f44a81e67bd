# The build of the folders. Each source folder is one static library that names what it
# stands on; a folder with no source yet has no target and no CMakeLists.txt.
#
# A new folder <folder>/ gets, in <folder>/CMakeLists.txt:
#     vl_library(<folder> DEPENDS vl_<lower folder> ...)
# and one add_subdirectory(<folder>) line in the top CMakeLists.txt, in layer order.

# vl_library(<name> [DEPENDS <target>...] [PRIVATE <target>...])
# The library vl_<name> of the calling folder: every .cpp, .c and .h below it, except program
# entry points (*_main.cpp) and subfolders with a CMakeLists.txt of their own (their own
# targets). DEPENDS names the folders' targets and outside libraries its headers and code
# stand on (passed on to whoever links it); PRIVATE names what only its code uses (the outside
# libraries it wraps). A call of a folder that is not named here, or of one above, is then a
# link error.
function(vl_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS;PRIVATE")
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c ${dir}/*.h)
  list(FILTER srcs EXCLUDE REGEX "_main\\.cpp$")
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  foreach(list_file IN LISTS own_lists)
    get_filename_component(sub ${list_file} DIRECTORY)
    set(kept)
    foreach(src IN LISTS srcs)
      string(FIND "${src}" "${sub}/" at)
      if(NOT at EQUAL 0)
        list(APPEND kept ${src})
      endif()
    endforeach()
    set(srcs ${kept})
  endforeach()
  add_library(vl_${name} STATIC ${srcs})
  target_link_libraries(vl_${name} PUBLIC ${arg_DEPENDS} PRIVATE ${arg_PRIVATE})
  set_property(GLOBAL APPEND PROPERTY VL_LIBRARIES vl_${name})
endfunction()

# vl_module(<name> <source>... [PRIVATE <target>...])
# The module vl_<name> of the calling folder: a shared object that a folder library loads at
# run time (vl_loads), built into the staged program folder. It links only the outside
# libraries it wraps (PRIVATE); a symbol of ours left undefined is a link error, as nothing of
# ours is there to resolve it when it is loaded. Its one entry point is all it exports.
function(vl_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PRIVATE")
  add_library(vl_${name} MODULE ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(vl_${name} PRIVATE ${arg_PRIVATE})
  target_link_options(vl_${name} PRIVATE LINKER:--no-undefined)
  set_target_properties(vl_${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${VL_PROGRAM_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  set_property(GLOBAL APPEND PROPERTY VL_MODULES vl_${name})
endfunction()

# vl_loads(<library> <module>)
# The library loads the module at run time: every program that links the library is built
# with the module, and the library stands on the module's header.
function(vl_loads library module)
  add_dependencies(${library} ${module})
  set_property(TARGET ${library} APPEND PROPERTY VL_LOADS ${module})
endfunction()

# vl_program(<name> <main source> [DEPENDS <target>...])
# A program of the staged program folder, beside the data folders it expects.
function(vl_program name main)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "DEPENDS")
  add_executable(${name} ${main})
  target_link_libraries(${name} PRIVATE ${arg_DEPENDS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VL_PROGRAM_DIR})
endfunction()

# vl_all_libraries(<variable>): every folder library, for the test and benchmark programs,
# which may stand on anything.
function(vl_all_libraries var)
  get_property(libs GLOBAL PROPERTY VL_LIBRARIES)
  set(${var} ${libs} PARENT_SCOPE)
endfunction()
