# The SDL backend's headless tests (software renderer, dummy audio) live in the one test binary.

# The window program, for real, under a virtual X server: it must start, draw 120 frames and exit.
find_program(MZ_XVFB_RUN xvfb-run)
if(MZ_XVFB_RUN)
  add_test(NAME mazzetti_smoke
           COMMAND ${MZ_XVFB_RUN} -a -s "-screen 0 1080x1920x24"
                   env SDL_AUDIODRIVER=dummy $<TARGET_FILE:mazzetti>
                   --store ${CMAKE_BINARY_DIR}/smoke/mazzetti.db --seed 1 --frames 120
                   --screenshot ${CMAKE_BINARY_DIR}/smoke/last-frame.png)
  set_tests_properties(mazzetti_smoke PROPERTIES TIMEOUT 120)
endif()

# Bad arguments are refused with a usage line and status 2, before any window opens.
find_program(MZ_SH sh)
if(MZ_SH)
  foreach(args "--frames;abc" "--frames;0" "--seed;-1" "--bogus;1" "--store" "--seed;12x")
    string(REPLACE ";" "_" name "${args}")
    add_test(NAME "mazzetti_bad_arguments${name}"
             COMMAND ${MZ_SH} -c "\"$0\" \"$@\" 2>&1 | grep -q '^usage: mazzetti' && { \"$0\" \"$@\" 2>/dev/null; test $? -eq 2; }"
                     $<TARGET_FILE:mazzetti> ${args})
  endforeach()
endif()
