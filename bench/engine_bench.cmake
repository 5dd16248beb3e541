# Engine benchmarks (print figures; nothing asserts a time). Included from bench/.
add_executable(engine_soak ${CMAKE_CURRENT_LIST_DIR}/engine_soak.cpp)
target_link_libraries(engine_soak PRIVATE orbelia_engine_core)

# The frame-time harness through OSMesa, for any benchmark that renders whole frames.
if(TARGET orbelia_engine_osmesa)
  add_library(orbelia_engine_frame_harness STATIC
    ${CMAKE_CURRENT_LIST_DIR}/engine_frame_harness.cpp)
  target_include_directories(orbelia_engine_frame_harness PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
  target_link_libraries(orbelia_engine_frame_harness PUBLIC orbelia_engine_osmesa)
  add_executable(engine_frame_bench ${CMAKE_CURRENT_LIST_DIR}/engine_frame_bench.cpp)
  target_link_libraries(engine_frame_bench PRIVATE orbelia_engine_frame_harness)
endif()

add_executable(engine_ops_bench ${CMAKE_CURRENT_LIST_DIR}/engine_ops_bench.cpp)
target_link_libraries(engine_ops_bench PRIVATE orbelia_engine_core benchmark::benchmark)
