# Developer tools; include from the top-level CMakeLists with include(tools/tools.cmake).
# foglio_carte: renders contact sheets of every painted picture into a folder (default /tmp).
# Not part of the default build: `cmake --build build --target foglio_carte`.
add_executable(foglio_carte EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tools/foglio_carte.cpp)
target_compile_options(foglio_carte PRIVATE ${MZ_WARNINGS})
target_link_libraries(foglio_carte PRIVATE mz_content)

# icona: paints the program's icon with the game's art, one size a run (`icona FILE.png SIDE`).
# mz_icone(TARGET PATTERN SIZE...) paints one file per size as part of the default build: PATTERN
# is the file's path with @SIZE@ where the size goes, so the desktop's hicolor folders and a web
# page's own icons (192 and 512) come from one painter.
add_executable(icona ${CMAKE_SOURCE_DIR}/tools/icona.cpp)
target_compile_options(icona PRIVATE ${MZ_WARNINGS})
target_link_libraries(icona PRIVATE mz_content)

# testi_pagina: the browser page's own texts from the game's catalogues, as JSON
# (`testi_pagina FILE.json`); scripts/web builds it here and the page's build writes it into
# index.html.
add_executable(testi_pagina ${CMAKE_SOURCE_DIR}/tools/testi_pagina.cpp)
target_compile_options(testi_pagina PRIVATE ${MZ_WARNINGS})
target_link_libraries(testi_pagina PRIVATE mz_settings nlohmann_json::nlohmann_json)

function(mz_icone target pattern)
  set(run)
  if(MZ_SANITIZE)
    # Fontconfig keeps its caches to the end; LeakSanitizer would fail the build for them.
    set(run ${CMAKE_COMMAND} -E env
            LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lib/lsan.supp:print_suppressions=0)
  endif()
  set(files)
  foreach(size ${ARGN})
    string(REPLACE "@SIZE@" "${size}" file "${pattern}")
    get_filename_component(dir "${file}" DIRECTORY)
    add_custom_command(OUTPUT ${file}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
                       COMMAND ${run} $<TARGET_FILE:icona> ${file} ${size}
                       DEPENDS icona
                       COMMENT "Painting the ${size} px icon"
                       VERBATIM)
    list(APPEND files ${file})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${files})
endfunction()
