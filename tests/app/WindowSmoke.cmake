# cmake -DWITH_X=... -DMAZZETTI=... -DCHECK=... -DSCRIPT=... -DOUT=... -P WindowSmoke.cmake
# Plays SCRIPT in the real window under a virtual X server and fails unless the program exits 0
# and every picture the script names was written and is not all one colour.
foreach(v WITH_X MAZZETTI CHECK SCRIPT OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "WindowSmoke.cmake needs -D${v}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(STRINGS ${SCRIPT} shots REGEX "^screenshot ")
list(TRANSFORM shots REPLACE "^screenshot +" "")
list(LENGTH shots n)
if(n EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} takes no screenshot")
endif()

set(ENV{SDL_AUDIODRIVER} dummy)
execute_process(
  COMMAND ${WITH_X} -s "-screen 0 1200x2000x24"
          ${MAZZETTI} --store :memory: --seed 1 --clock 10:30 --script ${SCRIPT}
  WORKING_DIRECTORY ${OUT}
  RESULT_VARIABLE status
  OUTPUT_QUIET
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "mazzetti --script ended with ${status}:\n${errors}")
endif()

set(files "")
foreach(shot ${shots})
  list(APPEND files ${OUT}/${shot})
endforeach()
execute_process(COMMAND ${CHECK} check ${files} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "some screenshots are missing or blank (they are in ${OUT})")
endif()
message(STATUS "${n} screenshots in ${OUT}")
