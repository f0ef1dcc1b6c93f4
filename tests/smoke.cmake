# The SDL backend's headless tests (software renderer, dummy audio) live in the one test binary.

# The window program, for real, under a virtual X server.
# Each test gets a virtual X server of its own from scripts/lib/with-x, which lets the server
# choose a free display, so tests running side by side never share one.
find_program(MZ_XVFB Xvfb)
find_program(MZ_SH sh)
set(MZ_WITH_X ${CMAKE_SOURCE_DIR}/scripts/lib/with-x)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/smoke)
if(NOT MZ_XVFB)
  message(STATUS "Xvfb not found: the window's smoke tests are left out (Debian package xvfb)")
  # Said again by ctest itself, where a run that passed without them would otherwise look whole.
  if(MZ_SH)
    add_test(NAME mazzetti_window_tests
             COMMAND ${MZ_SH} -c "echo 'Xvfb not found: the window tests did not run (Debian package xvfb)'; exit 77")
    set_tests_properties(mazzetti_window_tests PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endif()
if(MZ_XVFB AND MZ_SH)
  # The screenshot checker (and shrinker, for scripts/screenshots); its tests are in mz_tests.
  add_executable(mz_window_png ${CMAKE_SOURCE_DIR}/tests/app/WindowPng.cpp)
  target_compile_options(mz_window_png PRIVATE ${MZ_WARNINGS})
  target_compile_definitions(mz_window_png PRIVATE MZ_WINDOW_PNG_MAIN)
  target_link_libraries(mz_window_png PRIVATE PkgConfig::CAIRO)

  # Its own loop at real frame times: it must start, draw 120 frames, exit 0, and show something.
  add_test(NAME mazzetti_smoke
           COMMAND ${MZ_SH} -c "rm -f \"$3\" && ${MZ_WITH_X} -s '-screen 0 1080x1920x24' env SDL_AUDIODRIVER=dummy \"$0\" --store \"$1\" --seed 1 --frames 120 --screenshot \"$3\" && \"$2\" check \"$3\""
                   $<TARGET_FILE:mazzetti> ${CMAKE_BINARY_DIR}/smoke/mazzetti.db
                   $<TARGET_FILE:mz_window_png> ${CMAKE_BINARY_DIR}/smoke/last-frame.png)
  set_tests_properties(mazzetti_smoke PROPERTIES TIMEOUT 120)

  # A script through every screen, a picture of each into build/smoke/screens/: none may be blank.
  add_test(NAME mazzetti_smoke_screens
           COMMAND ${CMAKE_COMMAND} -DWITH_X=${MZ_WITH_X}
                   -DMAZZETTI=$<TARGET_FILE:mazzetti>
                   -DCHECK=$<TARGET_FILE:mz_window_png>
                   -DSCRIPT=${CMAKE_SOURCE_DIR}/tests/app/WindowSmoke.txt
                   -DOUT=${CMAKE_BINARY_DIR}/smoke/screens
                   -P ${CMAKE_SOURCE_DIR}/tests/app/WindowSmoke.cmake)
  set_tests_properties(mazzetti_smoke_screens PROPERTIES TIMEOUT 120)

  # The window's own loop at rest, on a real X server: it sleeps, and wakes for input and time.
  if(TARGET mz_tests)
    add_test(NAME mazzetti_window_rest
             COMMAND ${MZ_WITH_X} env SDL_VIDEODRIVER=x11 $<TARGET_FILE:mz_tests>
                     --gtest_filter=SdlAppRest.*)
    set_tests_properties(mazzetti_window_rest PROPERTIES TIMEOUT 120)
  endif()

  # --offline and --clock reach the game; a game that quits mid-script still ends with status 0.
  add_test(NAME mazzetti_script_offline_clock
           COMMAND ${MZ_SH} -c "cd \"$2\" && out=$(${MZ_WITH_X} env SDL_AUDIODRIVER=dummy \"$0\" --store :memory: --offline --clock 07:05 --script \"$1\") && echo \"$out\" | head -n 1 | grep -q '\"text\":\"07:05\"' && echo \"$out\" | tail -n 1 | grep -q '\"kind\":\"quit\"'"
                   $<TARGET_FILE:mazzetti> ${CMAKE_SOURCE_DIR}/tests/app/WindowScript.txt
                   ${CMAKE_BINARY_DIR})
  set_tests_properties(mazzetti_script_offline_clock PROPERTIES TIMEOUT 60)

  # A file named with --store that is not the game's: the window leaves it as it is, plays without
  # saving and shows the notice that says so.
  add_test(NAME mazzetti_foreign_store
           COMMAND ${MZ_SH} -c "d=$(mktemp -d) && printf 'pane\\n' > $d/note.txt && printf 'load Menu\\nrun 1\\ndump\\n' > $d/s.txt && out=$(${MZ_WITH_X} env SDL_AUDIODRIVER=dummy \"$0\" --store $d/note.txt --script $d/s.txt 2> $d/err); s=$?; cat $d/err; echo \"$out\" | grep -q 'Impossibile salvare'; g=$?; test \"$(cat $d/note.txt)\" = pane -a \"$(ls $d)\" = \"$(printf 'err\\nnote.txt\\ns.txt')\"; f=$?; rm -rf $d; test $s -eq 0 -a $g -eq 0 -a $f -eq 0"
                   $<TARGET_FILE:mazzetti>)
  set_tests_properties(mazzetti_foreign_store PROPERTIES TIMEOUT 60)

  # The window's pixels read back from the X server after frames drawn in part, against the same
  # frames drawn whole, with the software renderer and with GL (here a driver on the processor).
  if(TARGET mz_tests)
    add_test(NAME mazzetti_window_readback
             COMMAND ${MZ_WITH_X} -s "-screen 0 1080x1920x24" $<TARGET_FILE:mz_tests>
                     --gtest_filter=Renderers/WindowReadBack.*)
    set_tests_properties(mazzetti_window_readback PROPERTIES TIMEOUT 120)
  endif()

  # A fault of the script: status 2 and the line, as the headless runner.
  foreach(case "unknown;load Menu\\nfrobnicate;^line 2: unknown command"
               "missing;load Menu\\ntap Nessuno;^line 2: no live object"
               "unwritable;load Menu\\nscreenshot /nonexistent/dir/x.png;^line 2: screenshot: cannot write")
    list(GET case 0 name)
    list(GET case 1 lines)
    list(GET case 2 pattern)
    add_test(NAME mazzetti_script_fault_${name}
             COMMAND ${MZ_SH} -c "f=$(mktemp) && printf '${lines}\\n' > $f && ${MZ_WITH_X} env SDL_AUDIODRIVER=dummy \"$0\" --store :memory: --script $f 2> $f.err; s=$?; cat $f.err; grep -q '${pattern}' $f.err; g=$?; rm -f $f $f.err; test $s -eq 2 -a $g -eq 0"
                     $<TARGET_FILE:mazzetti>)
    set_tests_properties(mazzetti_script_fault_${name} PROPERTIES TIMEOUT 60)
  endforeach()
endif()

# Bad arguments are refused with a usage line and status 2, before any window opens.
if(MZ_SH)
  foreach(args "--frames;abc" "--frames;0" "--seed;-1" "--bogus;1" "--store" "--seed;12x"
               "--clock;10:30" "--offline" "--script;x.txt;--frames;5" "--script;x.txt;--clock;24:00"
               "--script")
    string(REPLACE ";" "_" name "${args}")
    add_test(NAME "mazzetti_bad_arguments${name}"
             COMMAND ${MZ_SH} -c "\"$0\" \"$@\" 2>&1 | grep -q '^usage: mazzetti' && { \"$0\" \"$@\" 2>/dev/null; test $? -eq 2; }"
                     $<TARGET_FILE:mazzetti> ${args})
  endforeach()
  # A script that cannot be read: status 2, before any window opens.
  add_test(NAME mazzetti_script_unreadable
           COMMAND ${MZ_SH} -c "\"$0\" --script /nonexistent/script.txt 2>&1 | grep -q 'cannot read the script' && { \"$0\" --script /nonexistent/script.txt 2>/dev/null; test $? -eq 2; }"
                   $<TARGET_FILE:mazzetti>)
  # Nor is a folder a script.
  add_test(NAME mazzetti_script_folder
           COMMAND ${MZ_SH} -c "\"$0\" --script \"$1\" 2>&1 | grep -q 'is a folder' && { \"$0\" --script \"$1\" >/dev/null 2>&1; test $? -eq 2; }"
                   $<TARGET_FILE:mazzetti> ${CMAKE_BINARY_DIR})
  # Asked for, the usage and the version go to standard output, with status 0.
  foreach(case "help;^usage: mazzetti " "version;^mazzetti ${PROJECT_VERSION}$")
    list(GET case 0 name)
    list(GET case 1 pattern)
    add_test(NAME mazzetti_${name}
             COMMAND ${MZ_SH} -c "out=$(\"$0\" --${name} 2>\"$1\") && test ! -s \"$1\" && echo \"$out\" | head -n 1 | grep -q '${pattern}'"
                     $<TARGET_FILE:mazzetti> ${CMAKE_BINARY_DIR}/smoke/${name}.err)
  endforeach()
endif()
