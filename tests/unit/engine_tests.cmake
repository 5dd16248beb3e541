# Unit tests of the engine's portable core (label: unit). Included from tests/unit.
add_executable(engine_unit_tests
  ${CMAKE_CURRENT_LIST_DIR}/engine_math_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_scene_object_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_camera_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_scene_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_image_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_gl_capabilities_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_light_geometry_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_night_lights_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_sky_regions_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_sphere_grid_test.cpp
)
target_link_libraries(engine_unit_tests PRIVATE orbelia_engine_core GTest::gtest_main)
gtest_discover_tests(engine_unit_tests PROPERTIES LABELS unit)
