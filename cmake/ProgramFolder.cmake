# The folders the programs expect beside them. Their contents are made by the build.
foreach(dir ProgramGraphics MasterDB BackupDB SamplePictures Help)
  file(MAKE_DIRECTORY ${VL_PROGRAM_DIR}/${dir})
endforeach()
