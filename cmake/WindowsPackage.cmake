# The zip that runs on a Windows PC without Qt: the tool, the Qt DLLs it links, the platform plugin and the
# native style. The MinGW build links the compiler's runtime statically, so nothing else goes with it.
#   cmake --build <build> --target package    ->  <build>/terminal-config-tool-<version>-windows-x86_64.zip
set(TOOL_QT_MODULES Core Gui Widgets Network)
set(TOOL_QT_PLUGINS platforms:QWindowsIntegrationPlugin styles:QWindowsVistaStylePlugin)

install(TARGETS terminal-config-tool RUNTIME DESTINATION .)
foreach(module IN LISTS TOOL_QT_MODULES)
  install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION .)
endforeach()
# Qt looks for plugins in folders beside the executable.
foreach(entry IN LISTS TOOL_QT_PLUGINS)
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 folder)
  list(GET entry 1 plugin)
  install(FILES $<TARGET_FILE:Qt6::${plugin}> DESTINATION ${folder})
endforeach()

set(CPACK_GENERATOR ZIP)
# Debug sections are most of the size of an unstripped Qt; the PC needs none of them.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_NAME terminal-config-tool)
set(CPACK_PACKAGE_FILE_NAME terminal-config-tool-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(TOOL_ZIP ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip)
include(CPack)
