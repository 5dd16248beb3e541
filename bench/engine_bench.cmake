# Engine benchmarks (print figures; nothing asserts a time). Included from bench/.
add_executable(engine_soak ${CMAKE_CURRENT_LIST_DIR}/engine_soak.cpp)
target_link_libraries(engine_soak PRIVATE orbelia_engine_core)
