# The store's crash test: a helper that writes counters until it is killed, and the path of the
# helper handed to the test binary.
if(TARGET mz_tests)
  add_executable(mazzetti-store-writer src/app/store_writer.cpp)
  target_compile_options(mazzetti-store-writer PRIVATE ${MZ_WARNINGS})
  target_link_libraries(mazzetti-store-writer PRIVATE mz_platform)
  target_compile_definitions(mz_tests
                             PRIVATE MZ_STORE_WRITER_BIN="$<TARGET_FILE:mazzetti-store-writer>")
  add_dependencies(mz_tests mazzetti-store-writer)
endif()
