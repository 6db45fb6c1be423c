# the dialog manager, message boxes and the directory listing helpers
target_sources(quorvelplatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dialog_create.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_items.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_modal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_proc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dir_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_box.cpp)
