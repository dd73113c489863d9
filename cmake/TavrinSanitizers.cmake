# Sanitizer builds. Every target, the shared print engine included, is instrumented the same way,
# and undefined behaviour stops the program instead of printing a line a test would not notice.
#   -DTAVRIN_SANITIZE=ON (with CMAKE_BUILD_TYPE=Debug): AddressSanitizer and UBSan for the whole
#     suite; LeakSanitizer reads tests/lsan.supp through LSAN_OPTIONS (set by scripts/test).
#   -DTAVRIN_FUZZ=ON (clang only): the same plus libFuzzer's coverage instrumentation, for the
#     fuzz targets (tavrin_add_fuzzer in tests/CMakeLists.txt).
set(TAVRIN_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
                           -fno-omit-frame-pointer)
if(TAVRIN_SANITIZE)
  add_compile_options(${TAVRIN_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()
if(TAVRIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TAVRIN_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link ${TAVRIN_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()
