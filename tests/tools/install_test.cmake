# Installs the tools' component into a fresh prefix and looks for every file.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                        --component tools
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
include(GNUInstallDirs)
foreach(installed ${CMAKE_INSTALL_BINDIR}/nivex-check ${CMAKE_INSTALL_BINDIR}/nivex-import
                  ${CMAKE_INSTALL_BINDIR}/nivex-add
                  ${CMAKE_INSTALL_MANDIR}/man1/nivex-check.1
                  ${CMAKE_INSTALL_MANDIR}/man1/nivex-import.1
                  ${CMAKE_INSTALL_MANDIR}/man1/nivex-add.1)
  if(NOT EXISTS ${PREFIX}/${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
execute_process(COMMAND ${PREFIX}/${CMAKE_INSTALL_BINDIR}/nivex-check --version
                OUTPUT_VARIABLE version RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT version MATCHES "^nivex-check \\(NIVEX\\) ")
  message(FATAL_ERROR "the installed nivex-check does not run: ${status} ${version}")
endif()
execute_process(COMMAND ${PREFIX}/${CMAKE_INSTALL_BINDIR}/nivex-add --version
                OUTPUT_VARIABLE version RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT version MATCHES "^nivex-add \\(NIVEX\\) ")
  message(FATAL_ERROR "the installed nivex-add does not run: ${status} ${version}")
endif()
file(REMOVE_RECURSE ${PREFIX})
