# Install rules and the Debian package.
include(GNUInstallDirs)
install(TARGETS torvek torvek-boardsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
