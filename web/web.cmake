# The game as a web page: the browser's backend, the page's program and the files it loads, into
# the build folder (scripts/web: build-web/). Included by CMakeLists.txt for emscripten only.
#
#   index.html, mazzetti.js, mazzetti.wasm, mazzetti.data (the fonts), manifest.webmanifest,
#   sw.js (the service worker), icona-192.png, icona-512.png, and each of them beside as .br and
#   .gz for a server that sends them compressed; dimensioni.txt lists their sizes.

mz_layer(mz_web web platform/web src/platform/web/*.cpp)
target_link_libraries(mz_web PUBLIC mz_sdl nlohmann_json::nlohmann_json)

# The page paints its icons with the game's own art at build time, through the host's program
# (a wasm program cannot run here): scripts/web builds it in build/ and names it.
set(MZ_WEB_ICONA "" CACHE FILEPATH "The host's build of tools/icona.cpp")
if(NOT EXISTS "${MZ_WEB_ICONA}")
  message(FATAL_ERROR "MZ_WEB_ICONA must name the host's icona program (scripts/web builds it)")
endif()
# The page's own texts, from the game's catalogues, written by the host's tools/testi_pagina.cpp.
set(MZ_WEB_TESTI "" CACHE FILEPATH "The host's build of tools/testi_pagina.cpp")
if(NOT EXISTS "${MZ_WEB_TESTI}")
  message(FATAL_ERROR "MZ_WEB_TESTI must name the host's testi_pagina program (scripts/web builds it)")
endif()
set(_testi ${CMAKE_BINARY_DIR}/testi-pagina.json)
add_custom_command(OUTPUT ${_testi}
                   COMMAND ${MZ_WEB_TESTI} ${_testi}
                   DEPENDS ${MZ_WEB_TESTI}
                   COMMENT "Writing the page's texts"
                   VERBATIM)
# The DejaVu files the page's fonts are cut from.
set(MZ_WEB_FONT_SOURCE "/usr/share/fonts/truetype/dejavu" CACHE PATH "The host's DejaVu fonts")
find_program(MZ_PYFTSUBSET pyftsubset REQUIRED)
find_program(MZ_BROTLI brotli REQUIRED)
find_program(MZ_PNGQUANT pngquant REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The fonts, cut to the characters the game's texts use (taken from its sources).
file(GLOB_RECURSE _texts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
set(_chars ${CMAKE_BINARY_DIR}/caratteri.txt)
add_custom_command(OUTPUT ${_chars}
                   COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/lib/web/caratteri.py
                           ${_chars} ${_texts}
                   DEPENDS ${CMAKE_SOURCE_DIR}/scripts/lib/web/caratteri.py ${_texts}
                   COMMENT "Listing the characters the game writes"
                   VERBATIM)
set(_fonts)
foreach(face DejaVuSans DejaVuSans-Bold DejaVuSerif DejaVuSerif-Bold)
  set(_out ${CMAKE_BINARY_DIR}/fonts/${face}.ttf)
  add_custom_command(OUTPUT ${_out}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
                     COMMAND ${MZ_PYFTSUBSET} ${MZ_WEB_FONT_SOURCE}/${face}.ttf --text-file=${_chars}
                             --output-file=${_out}
                     DEPENDS ${_chars} ${MZ_WEB_FONT_SOURCE}/${face}.ttf
                     COMMENT "Cutting ${face} to the game's characters"
                     VERBATIM)
  list(APPEND _fonts ${_out})
endforeach()
add_custom_target(mz_web_fonts DEPENDS ${_fonts})

add_executable(mazzetti src/app/mazzetti_web.cpp)
target_compile_options(mazzetti PRIVATE ${MZ_WARNINGS})
target_link_libraries(mazzetti PRIVATE mz_app mz_web)
add_dependencies(mazzetti mz_web_fonts)
set(_page ${CMAKE_SOURCE_DIR}/web)
target_link_options(
  mazzetti PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  # SDL's JavaScript calls these without asking for them; the page's scripts call the
  # allocator, what the test asks and what the store is told (web/archivio.js).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_page}/funzioni.json
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_mz_web_scena,_mz_web_dove,_mz_web_riga,_mz_web_indietro,_mz_web_partita,_mz_web_riquadro,_mz_archivio_valore,_mz_archivio_prima,_mz_archivio_esito,_mz_archivio_riprova,_mz_archivio_salvato,_mz_archivio_leggi
  "SHELL:--pre-js ${_page}/pagina.js"
  # The store's side in the browser's database.
  "SHELL:--pre-js ${_page}/archivio.js"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts@/fonts")
set_property(TARGET mazzetti APPEND PROPERTY LINK_DEPENDS ${_page}/pagina.js ${_page}/archivio.js
                                                          ${_page}/funzioni.json ${_fonts})

# The icons, the page and its service worker, and their compressed copies.
set(_icons ${CMAKE_BINARY_DIR}/icona-192.png ${CMAKE_BINARY_DIR}/icona-512.png)
foreach(size 192 512)
  # Down to a palette, which costs the picture nothing seen and the download two thirds; the
  # painted one as it is if it will not go.
  set(_painted ${CMAKE_BINARY_DIR}/icone/icona-${size}.png)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icona-${size}.png
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icone
                     COMMAND ${MZ_WEB_ICONA} ${_painted} ${size}
                     COMMAND sh -c "${MZ_PNGQUANT} --quality=70-95 --speed 1 --strip --force --output \"$1\" \"$0\" || cp \"$0\" \"$1\""
                             ${_painted} ${CMAKE_BINARY_DIR}/icona-${size}.png
                     DEPENDS ${MZ_WEB_ICONA}
                     COMMENT "Painting the ${size} px icon"
                     VERBATIM)
endforeach()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/sw.js ${CMAKE_BINARY_DIR}/dimensioni.txt ${CMAKE_BINARY_DIR}/pagina.txt
  COMMAND ${CMAKE_COMMAND} -DSRC=${_page} -DOUT=${CMAKE_BINARY_DIR} -DBROTLI=${MZ_BROTLI}
          -DVERSION=${PROJECT_VERSION} -DTESTI=${_testi} -P ${_page}/pagina.cmake
  DEPENDS mazzetti ${_icons} ${_testi} ${_page}/pagina.cmake ${_page}/index.html ${_page}/sw.js.in
          ${_page}/manifest.webmanifest
  COMMENT "Putting the page together"
  VERBATIM)
add_custom_target(mz_web_page ALL DEPENDS ${CMAKE_BINARY_DIR}/sw.js)
