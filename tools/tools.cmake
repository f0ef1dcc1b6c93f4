# Developer tools; include from the top-level CMakeLists with include(tools/tools.cmake).
# foglio_carte: renders contact sheets of every painted picture into a folder (default /tmp).
# Not part of the default build: `cmake --build build --target foglio_carte`.
add_executable(foglio_carte EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tools/foglio_carte.cpp)
target_compile_options(foglio_carte PRIVATE ${MZ_WARNINGS})
target_link_libraries(foglio_carte PRIVATE mz_game)
