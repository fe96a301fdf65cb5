# Reading result pages: the rules and the general reader on real result pages, offscreen (their folder is
# an argument), and the merge of ten engines' results.
find_package(Qt6 6.4 REQUIRED COMPONENTS WebEngineWidgets)
add_executable(result_reader_bench ${CMAKE_CURRENT_LIST_DIR}/results/result_reader_bench.cpp)
target_link_libraries(result_reader_bench PRIVATE tobrin_widgets)
target_compile_definitions(result_reader_bench PRIVATE TOBRIN_SHIPPED_DATA="${CMAKE_SOURCE_DIR}/data")
