# program start: the platform's part, and the process entry that a program links
target_sources(quorvelplatform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/program_start.cpp)
add_library(quorvelmain STATIC ${CMAKE_CURRENT_LIST_DIR}/program_main.cpp)
target_include_directories(quorvelmain PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(quorvelmain PUBLIC quorvelplatform)
