# scripts/screenshots itself, in the real window under a virtual X server: a script that fails
# must fail the run and leave none of its pictures, old or new.
find_program(MZ_BASH bash)
find_program(MZ_XVFB Xvfb)
if(MZ_BASH AND MZ_XVFB)
  add_test(NAME mazzetti_screenshots_script
           COMMAND ${MZ_BASH} ${CMAKE_SOURCE_DIR}/tests/screens/ScreenshotsTest.sh
                   ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  set_tests_properties(mazzetti_screenshots_script PROPERTIES TIMEOUT 180)
endif()
