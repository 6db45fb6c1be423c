# Resources: the compiler tools/rc is built first in the same build, and
#
#   quorvel_add_resources(<target> [MODULE <name>] [SOURCES] a.rc ... [INCLUDES dir ...])
#
# compiles the scripts into one C++ file of tables that registers itself when <target> loads.
# MODULE names the module the resources belong to, as the kernel's module table knows it
# ("QUORVEL" for the program, "BWCC" for the dialog control library). Without MODULE it is the
# target's name in upper case, which is the module name of an executable with that name: so a
# test's own dialogs are found with its instance (0, or GetModuleHandle(NULL)).
#
# The scripts see the platform's user.h before their first line, and may #include headers
# beside them, in INCLUDES or in platform/include. A script, header or picture file that
# changes compiles the resources again. Add the resources to an executable or a shared library
# that links quorvelplatform (a static library would drop the registration). The statements the
# compiler takes are described in tools/rc/script_parser.h and tools/rc/picture_parser.h.

add_subdirectory(${PROJECT_SOURCE_DIR}/tools/rc ${CMAKE_BINARY_DIR}/tools/rc)

function(quorvel_add_resources target)
  cmake_parse_arguments(ARG "" "MODULE" "SOURCES;INCLUDES" ${ARGN})
  set(scripts ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  if(NOT scripts)
    message(FATAL_ERROR "quorvel_add_resources(${target}): no scripts given")
  endif()
  set(module ${ARG_MODULE})
  if(NOT module)
    set(module ${target})
  endif()
  string(TOUPPER "${module}" module)

  set(absolute_scripts)
  set(include_args)
  foreach(script ${scripts})
    get_filename_component(script_path "${script}" ABSOLUTE)
    list(APPEND absolute_scripts "${script_path}")
  endforeach()
  foreach(dir ${ARG_INCLUDES})
    get_filename_component(dir_path "${dir}" ABSOLUTE)
    list(APPEND include_args -I "${dir_path}")
  endforeach()

  set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_${module}_resources.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND quorvel_rc --module "${module}" -o "${output}" --depfile "${output}.d"
            ${include_args} -I "${PROJECT_SOURCE_DIR}/platform/include" --include user.h
            ${absolute_scripts}
    DEPENDS quorvel_rc ${absolute_scripts}
    DEPFILE "${output}.d"
    COMMENT "Compiling the resources of ${module}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
  set_source_files_properties("${output}" PROPERTIES
    INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR}/platform;${PROJECT_SOURCE_DIR}/platform/include")
endfunction()
