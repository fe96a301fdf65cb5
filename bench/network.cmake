# The network benchmark's files (bench/network/run builds and runs the rest as root).
add_executable(network_files ${CMAKE_CURRENT_LIST_DIR}/network/network_files.cpp)
target_link_libraries(network_files PRIVATE tobrin_bench_support)
