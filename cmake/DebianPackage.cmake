# The Debian package, from a build with TCT_USER_DATA_FILES on: the tool where Debian puts programs, its menu entry
# and its icon; IPSet.Ini and 配置记录.csv go to each user's data folder.
#   cpack -G DEB   (in that build folder)  ->  terminal-config-tool_<version>_<architecture>.deb
include(GNUInstallDirs)

install(TARGETS terminal-config-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Qt's project setup has an installed program search for libraries beside itself and in ../lib; Debian's Qt is on
# the system's own path, and a package has no business searching /usr/bin.
set_target_properties(terminal-config-tool PROPERTIES INSTALL_RPATH "")
install(FILES app/terminal-config-tool.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ui/icons/terminal-config-tool.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES app/terminal-config-tool-48.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps
  RENAME terminal-config-tool.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME terminal-config-tool)
set(CPACK_PACKAGE_CONTACT "terminal-config-tool maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sets the network parameters of a public-address system's terminal devices")
# Debian's lines of a description stay within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "终端设备配置工具软件. From one window, unlocked by a password, an installer sets
the network parameters of the terminal devices of an IP network public-address
system and moves the system's server to a new address, each change one UDP
command. IPSet.Ini and 配置记录.csv are kept in each user's
~/.local/share/terminal-config-tool/ (or $XDG_DATA_HOME/terminal-config-tool/).")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# The libraries' packages come from what the binary links; Qt's Chinese texts (确定, 取消 in its boxes) are data.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
# The form's 宋体 falls back to one of these where SimSun is missing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-zenhei | fonts-noto-cjk")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
include(CPack)
