# Benchmarks with the real WebEngine: start-up and search, each beside a bare Qt WebEngine program built
# here for comparison. They print figures and assert nothing; bench/startup/run and bench/search/run run
# them.
find_package(Qt6 6.4 REQUIRED COMPONENTS Network OpenGLWidgets WebEngineWidgets)

set(tobrin_bench_dir ${CMAKE_CURRENT_LIST_DIR})

# Process-tree memory, the shared clock and the loopback HTTP server of the end-to-end tests.
add_library(tobrin_bench_support STATIC
    ${tobrin_bench_dir}/search/BenchClock.h
    ${tobrin_bench_dir}/search/ProcessTree.h
    ${tobrin_bench_dir}/search/ProcessTree.cpp
    ${CMAKE_SOURCE_DIR}/tests/e2e/LoopbackServer.h
    ${CMAKE_SOURCE_DIR}/tests/e2e/LoopbackServer.cpp)
target_include_directories(tobrin_bench_support PUBLIC ${tobrin_bench_dir}/search ${CMAKE_SOURCE_DIR}/tests/e2e
    ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(tobrin_bench_support PUBLIC tobrin_settings Qt6::Network)

add_executable(bare_search ${tobrin_bench_dir}/search/bare_search.cpp)
target_link_libraries(bare_search PRIVATE tobrin_bench_support Qt6::WebEngineWidgets)
# The program's start page, for --home.
qt_add_resources(bare_search bare_search_start_page
    PREFIX "/"
    BASE ${CMAKE_SOURCE_DIR}/resources
    FILES ${CMAKE_SOURCE_DIR}/resources/ss/index.htm)

add_executable(tobrin_search ${tobrin_bench_dir}/search/tobrin_search.cpp ${tobrin_bench_dir}/search/BenchWindows.h)
target_link_libraries(tobrin_search PRIVATE tobrin_widgets tobrin_bench_support Qt6::OpenGLWidgets)

# A slow disk for the programs above (search_bench --slow-sync), preloaded.
add_library(slow_sync MODULE ${tobrin_bench_dir}/search/slow_sync.cpp)

# The driver: serves the engines, runs the programs above (and Chromium when installed), prints medians.
add_executable(search_bench
    ${tobrin_bench_dir}/search/search_bench.cpp
    ${tobrin_bench_dir}/search/BenchRun.h
    ${tobrin_bench_dir}/search/SearchPages.h)
target_link_libraries(search_bench PRIVATE tobrin_bench_support Qt6::Network)

# Start-up: the program's windows in the shipped data, and the smallest program showing the same page.
add_executable(tobrin_startup ${tobrin_bench_dir}/startup/tobrin_startup.cpp)
target_link_libraries(tobrin_startup PRIVATE tobrin_widgets tobrin_bench_support Qt6::OpenGLWidgets)

add_executable(bare_startup ${tobrin_bench_dir}/startup/bare_startup.cpp)
target_link_libraries(bare_startup PRIVATE tobrin_bench_support Qt6::WebEngineWidgets)
qt_add_resources(bare_startup bare_startup_page
    PREFIX "/"
    BASE ${CMAKE_SOURCE_DIR}/resources
    FILES ${CMAKE_SOURCE_DIR}/resources/ss/index.htm)

add_executable(startup_bench ${tobrin_bench_dir}/startup/startup_bench.cpp)
target_link_libraries(startup_bench PRIVATE tobrin_bench_support)
target_compile_definitions(startup_bench PRIVATE TOBRIN_SHIPPED_DATA="${CMAKE_SOURCE_DIR}/data")
