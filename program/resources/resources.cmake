# The program's resource scripts, for quorvel_add_resources(... MODULE QUORVEL ...):
#   include(${PROJECT_SOURCE_DIR}/program/resources/resources.cmake)
#   quorvel_add_resources(<target> MODULE QUORVEL SOURCES ${QUORVEL_RESOURCE_SCRIPTS}
#                         INCLUDES ${PROJECT_SOURCE_DIR}/program/resources)
set(QUORVEL_RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(QUORVEL_RESOURCE_SCRIPTS
    ${QUORVEL_RESOURCE_DIR}/main_window.rc
    ${QUORVEL_RESOURCE_DIR}/button_pictures.rc
    ${QUORVEL_RESOURCE_DIR}/status_box.rc
    ${QUORVEL_RESOURCE_DIR}/app_icon.rc
    ${QUORVEL_RESOURCE_DIR}/dialogs.rc
    ${QUORVEL_RESOURCE_DIR}/info_dialogs.rc)
# The help file, copied beside the program.
set(QUORVEL_HELP_FILE ${QUORVEL_RESOURCE_DIR}/QORVSHWR.HLP)
