# The compare view benchmark: ten loaded result pages entered into and taken out of the compare view, with
# the loopback server in the same process. bench/compare/run runs it. Its support library and Qt packages
# come from webengine.cmake.
find_package(Qt6 6.4 REQUIRED COMPONENTS Network OpenGLWidgets WebEngineWidgets)

add_executable(compare_bench ${CMAKE_CURRENT_LIST_DIR}/compare/compare_bench.cpp)
target_link_libraries(compare_bench PRIVATE tobrin_widgets tobrin_bench_support Qt6::OpenGLWidgets)
