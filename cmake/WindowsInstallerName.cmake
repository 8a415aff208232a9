# Read by cpack for each generator: the installer's name says what it is beside the zip of the same name.
if(CPACK_GENERATOR STREQUAL "NSIS")
  string(APPEND CPACK_PACKAGE_FILE_NAME -setup)
endif()
