# The zip that runs on a Windows PC without Qt, and an installer of the same files for the user alone: the tool, the
# Qt DLLs it links, the platform plugin, the native style and Qt's Chinese and English texts. The MinGW build links
# the compiler's runtime statically, so nothing else goes with it.
#   cmake --build <build> --target package    ->  <build>/terminal-config-tool-<version>-windows-x86_64.zip
#                                                 <build>/terminal-config-tool-<version>-windows-x86_64-setup.exe
set(TOOL_QT_MODULES Core Gui Widgets)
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

# CPack strips what install(TARGETS) puts in; the Qt DLLs and plugins come in as files and are stripped here:
# their debug sections were most of the zip.
install(CODE "
  file(GLOB_RECURSE libraries \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\")
  foreach(library IN LISTS libraries)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-all \"\${library}\" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()")

# Qt's own texts, Chinese and English, hold no code, so Debian's qt6-translations-l10n serves the cross build as well
# as a Qt installed on Windows does. The tool looks for them beside itself, and so do the tests in the build tree.
# The tool's own English is built into it.
foreach(language IN ITEMS zh_CN en)
  find_file(QTBASE_${language}_QM qtbase_${language}.qm
    HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}" /usr/share/qt6/translations
    NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  configure_file(${QTBASE_${language}_QM} ${PROJECT_BINARY_DIR}/translations/qtbase_${language}.qm COPYONLY)
  install(FILES ${QTBASE_${language}_QM} DESTINATION translations)
endforeach()

set(CPACK_GENERATOR ZIP NSIS)
# The tool itself; the PC needs no debug sections.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_NAME terminal-config-tool)
set(CPACK_PACKAGE_FILE_NAME terminal-config-tool-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(TOOL_ZIP ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip)

# The installer (NSIS, Debian's nsis package) installs into %LocalAppData%\Programs\terminal-config-tool, where the
# tool may write its files beside itself, with a Start menu entry and an uninstaller; cmake/NSIS.template.in says how.
set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/WindowsInstallerName.cmake)
set(CPACK_PACKAGE_INSTALL_DIRECTORY terminal-config-tool)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY terminal-config-tool)
set(CPACK_NSIS_PACKAGE_NAME 终端设备配置工具软件)
set(CPACK_NSIS_DISPLAY_NAME 终端设备配置工具软件)
set(CPACK_NSIS_INSTALLED_ICON_NAME terminal-config-tool.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/app/terminal-config-tool.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/app/terminal-config-tool.ico)
# makensis warns of what the installer lacks (a version key, a page's string): the build stops there, as it does on
# the tool's own warnings.
set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS -WX)
set(TOOL_INSTALLER ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}-setup.exe)
include(CPack)
