# The game as a desktop installs it: the install tree checked by the desktop's own validators and
# run from there, and the Debian package built and read back. Included after the install rules,
# whose names and sizes it reads.
find_program(MZ_BASH bash)
list(JOIN MZ_ICON_SIZES " " _sizes)
if(MZ_BASH AND TARGET mz_window_png)
  add_test(NAME mazzetti_install
           COMMAND ${MZ_BASH} ${CMAKE_SOURCE_DIR}/tests/dist/InstallTest.sh ${CMAKE_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR} ${MZ_APP_ID} "${_sizes}" $<TARGET_FILE:mz_window_png>)
  # No session bus under the virtual X server, as for the window's other tests.
  set_tests_properties(mazzetti_install PROPERTIES TIMEOUT 120
                       ENVIRONMENT "DBUS_SESSION_BUS_ADDRESS=disabled:")
endif()

# The package is made from the ordinary build only: one made from a sanitizer build is not one
# anybody would ship.
if(MZ_BASH AND NOT MZ_SANITIZE)
  add_test(NAME mazzetti_package
           COMMAND ${MZ_BASH} ${CMAKE_SOURCE_DIR}/tests/dist/PackageTest.sh ${CMAKE_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR} ${MZ_APP_ID} ${PROJECT_VERSION} "${_sizes}")
  set_tests_properties(mazzetti_package PROPERTIES TIMEOUT 120)
endif()
