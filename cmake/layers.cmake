# The layers of src/ as libraries (src/CMakeLists.txt); tests/layers/build_test.sh builds a
# small tree with them to show an include or a call up failing.

# Gives TARGET the include view of src/FOLDER: ${PROJECT_BINARY_DIR}/layers/FOLDER/FOLDER
# links to the folder, nothing else is in the view.
function(nx_layer_view target folder)
  set(view ${PROJECT_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${view})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${view}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${view})
endfunction()

# A program made of every object of TARGET and only what TARGET links: a routine that a
# layer calls but only a layer above defines leaves it unresolved, and the build fails.
function(nx_layer_link_check target)
  set(main ${PROJECT_BINARY_DIR}/layers/link_check_main.cpp)
  file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
  add_executable(${target}_link_check ${main})
  target_link_libraries(${target}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
endfunction()

# nx_core_layer(FOLDER [PUBLIC libs...] [PRIVATE libs...]): the library nx_FOLDER of
# src/FOLDER/*.cpp, its view and its link check.
function(nx_core_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PUBLIC;PRIVATE")
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  add_library(nx_${folder} STATIC ${sources})
  nx_layer_view(nx_${folder} ${folder})
  target_link_libraries(nx_${folder} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE} nx_warnings)
  set_target_properties(nx_${folder} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  nx_layer_link_check(nx_${folder})
endfunction()
