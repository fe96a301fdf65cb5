# What the engines' record adds to a page load: a record into a full file, and the first read of a full
# file and of a huge one.
add_executable(engine_record_bench ${CMAKE_CURRENT_LIST_DIR}/engine_record_bench.cpp)
target_link_libraries(engine_record_bench PRIVATE tobrin_core)
