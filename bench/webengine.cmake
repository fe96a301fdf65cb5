# Benchmarks with the real WebEngine: start-up and search, each beside a bare Qt WebEngine program built
# here for comparison. They print figures and assert nothing; bench/startup/run and bench/search/run run
# them.
find_package(Qt6 6.4 REQUIRED COMPONENTS Network WebEngineWidgets)

set(tobrin_bench_dir ${CMAKE_CURRENT_LIST_DIR})

# Process-tree memory, the shared clock and the loopback HTTP server of the end-to-end tests.
add_library(tobrin_bench_support STATIC
    ${tobrin_bench_dir}/search/BenchClock.h
    ${tobrin_bench_dir}/search/ProcessTree.h
    ${tobrin_bench_dir}/search/ProcessTree.cpp
    ${CMAKE_SOURCE_DIR}/tests/e2e/LoopbackServer.h
    ${CMAKE_SOURCE_DIR}/tests/e2e/LoopbackServer.cpp)
target_include_directories(tobrin_bench_support PUBLIC ${tobrin_bench_dir}/search ${CMAKE_SOURCE_DIR}/tests/e2e)
target_link_libraries(tobrin_bench_support PUBLIC tobrin_settings Qt6::Network)

add_executable(bare_search ${tobrin_bench_dir}/search/bare_search.cpp)
target_link_libraries(bare_search PRIVATE tobrin_bench_support Qt6::WebEngineWidgets)

add_executable(tobrin_search ${tobrin_bench_dir}/search/tobrin_search.cpp ${tobrin_bench_dir}/search/BenchWindows.h)
target_link_libraries(tobrin_search PRIVATE tobrin_widgets tobrin_bench_support)

# The driver: serves the engines, runs the programs above (and Chromium when installed), prints medians.
add_executable(search_bench
    ${tobrin_bench_dir}/search/search_bench.cpp
    ${tobrin_bench_dir}/search/BenchRun.h
    ${tobrin_bench_dir}/search/SearchPages.h)
target_link_libraries(search_bench PRIVATE tobrin_bench_support Qt6::Network)
