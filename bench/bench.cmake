# The floors the whole-program figures are measured against (bench/RESULTS.md): programs that do
# only what any SDL game must. Each has its own main, so it is kept out of mz_bench's glob.
set(_floors ${CMAKE_CURRENT_LIST_DIR}/floor_sdl.cpp ${CMAKE_CURRENT_LIST_DIR}/xprobe.cpp
            ${CMAKE_CURRENT_LIST_DIR}/risolutore.cpp)
if(TARGET mz_bench)
  get_target_property(_bench_srcs mz_bench SOURCES)
  list(REMOVE_ITEM _bench_srcs ${_floors})
  set_target_properties(mz_bench PROPERTIES SOURCES "${_bench_srcs}")
endif()

add_executable(mz_floor_sdl ${CMAKE_CURRENT_LIST_DIR}/floor_sdl.cpp)
target_compile_options(mz_floor_sdl PRIVATE ${MZ_WARNINGS})
target_link_libraries(mz_floor_sdl PRIVATE PkgConfig::SDL2 PkgConfig::SDL2_MIXER)
add_executable(mz_floor_bare ${CMAKE_CURRENT_LIST_DIR}/floor_sdl.cpp)
target_compile_options(mz_floor_bare PRIVATE ${MZ_WARNINGS})
target_compile_definitions(mz_floor_bare PRIVATE MZ_FLOOR_BARE)
target_link_libraries(mz_floor_bare PRIVATE PkgConfig::SDL2)

# The exact solver over many deals (bench/RESULTS.md): winnable shares and the solver's times.
add_executable(mz_risolutore_bench ${CMAKE_CURRENT_LIST_DIR}/risolutore.cpp)
target_compile_options(mz_risolutore_bench PRIVATE ${MZ_WARNINGS})
target_link_libraries(mz_risolutore_bench PRIVATE mz_table Threads::Threads)

# The outside yardstick of the whole-program figures (scripts/bench --window): X11's DAMAGE and
# XTEST extensions, where their development files are installed.
pkg_check_modules(MZ_XPROBE QUIET IMPORTED_TARGET x11 xdamage xtst)
if(MZ_XPROBE_FOUND)
  add_executable(mz_xprobe ${CMAKE_CURRENT_LIST_DIR}/xprobe.cpp)
  target_compile_options(mz_xprobe PRIVATE ${MZ_WARNINGS})
  target_link_libraries(mz_xprobe PRIVATE PkgConfig::MZ_XPROBE)
endif()
