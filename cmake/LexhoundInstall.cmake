# What `cmake --install` puts in place: each library of the project (declared through
# lexhound_install_library) with its public headers, the CMake package Lexhound with one component per
# library, a pkg-config file per library, and the Debian packages that CPack builds from them.
#
# Installed layout (prefix /usr on Debian, where the library folder is lib/<multiarch>):
#   bin/lexhound
#   lib/liblexhound.so.2.2.0, liblexhound.so.2.2 (SONAME), liblexhound.so; the same for every library
#   include/lexhound/<layer>/*.h            the public headers, as src/<layer>/ holds them
#   lib/cmake/Lexhound/                     LexhoundConfig.cmake and one targets file per component
#   lib/pkgconfig/lexhound-<component>.pc   lexhound-engine.pc, lexhound-lxsqlite.pc, ...
#   share/doc/lexhound/                     README and licence files
#
# Our headers include each other from src/ ("data/Query.h"), so the installed ones keep that layout
# under include/lexhound and users get include/lexhound on their include path: an application writes
# either #include "engine/lxMake.h" or #include <lexhound/engine/lxMake.h>.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(LEXHOUND_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/Lexhound")
set(LEXHOUND_INSTALL_PKGCONFIGDIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
# The ABI of a C++ library changes with its minor version; releases of one minor version keep it.
set(LEXHOUND_SOVERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")

# What the users of an installed library need for an outside target that the library links: the
# arguments of the find_package call that the CMake package makes for them, and the pkg-config module
# (or, without one, the link flags) that brings it.
function(lexhound_external target)
  cmake_parse_arguments(ARG "" "PKG_CONFIG;LIBS" "FIND" ${ARGN})
  set_property(GLOBAL PROPERTY "LEXHOUND_FIND_${target}" "${ARG_FIND}")
  set_property(GLOBAL PROPERTY "LEXHOUND_PKG_CONFIG_${target}" "${ARG_PKG_CONFIG}")
  set_property(GLOBAL PROPERTY "LEXHOUND_LIBS_${target}" "${ARG_LIBS}")
endfunction()
lexhound_external(Threads::Threads FIND Threads LIBS -pthread)
lexhound_external(SQLite::SQLite3 FIND SQLite3 PKG_CONFIG sqlite3)
lexhound_external(PostgreSQL::PostgreSQL FIND PostgreSQL PKG_CONFIG libpq)
lexhound_external(Firebird::fbclient LIBS -lfbclient)
lexhound_external(ODBC::ODBC LIBS -lodbc)
lexhound_external(Qt6::Widgets FIND Qt6 COMPONENTS Widgets PKG_CONFIG Qt6Widgets)
lexhound_external(Qt6::Sql FIND Qt6 COMPONENTS Sql PKG_CONFIG Qt6Sql)

# lexhound_version_resource(TARGET DESCRIPTION): the library carries the project's version and the
# description in the form the setup program reads from a package's bytes (cmake/VersionResource.cpp.in).
function(lexhound_version_resource target description)
  set(LEXHOUND_RESOURCE_DESCRIPTION "${description}")
  set(LEXHOUND_RESOURCE_PATCH "${PROJECT_VERSION_PATCH}")
  set(LEXHOUND_RESOURCE_TWEAK "${PROJECT_VERSION_TWEAK}")
  foreach(part PATCH TWEAK)
    if(LEXHOUND_RESOURCE_${part} STREQUAL "")
      set(LEXHOUND_RESOURCE_${part} 0)
    endif()
  endforeach()
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.cpp")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/VersionResource.cpp.in" "${source}" @ONLY)
  target_sources(${target} PRIVATE "${source}")
endfunction()

# lexhound_install_library(TARGET COMPONENT name HEADERS dir... [INTERNAL header...])
#   Makes the shared library TARGET part of the installation: versioned with a SONAME, installed with
#   the headers of each of HEADERS (folders relative to src/, e.g. "data/sqlite") less the INTERNAL
#   ones (paths relative to src/; the *Int.h headers of a unit split in several files are always
#   internal), exported as the imported target Lexhound::<name> of the package's component <name>
#   (also an alias in this build), and described by the pkg-config file lexhound-<name in lower
#   case>.pc. The libraries it links are read when the package is written (lexhound_install_package):
#   an outside one needs a lexhound_external line above.
function(lexhound_install_library target)
  cmake_parse_arguments(ARG "" "COMPONENT" "HEADERS;INTERNAL" ${ARGN})
  if(NOT TARGET ${target})
    return()  # a layer that has no units yet
  endif()
  set_target_properties(${target} PROPERTIES
    VERSION "${PROJECT_VERSION}" SOVERSION "${LEXHOUND_SOVERSION}" EXPORT_NAME "${ARG_COMPONENT}")
  lexhound_version_resource(${target} "Lexhound ${ARG_COMPONENT}")
  target_compile_features(${target} INTERFACE cxx_std_20)
  add_library(Lexhound::${ARG_COMPONENT} ALIAS ${target})

  install(TARGETS ${target} EXPORT Lexhound${ARG_COMPONENT}Targets
    LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT runtime NAMELINK_COMPONENT development
    INCLUDES DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/lexhound" "${CMAKE_INSTALL_INCLUDEDIR}")
  install(EXPORT Lexhound${ARG_COMPONENT}Targets NAMESPACE Lexhound::
    DESTINATION "${LEXHOUND_INSTALL_CMAKEDIR}" COMPONENT development)
  foreach(dir IN LISTS ARG_HEADERS)
    file(GLOB headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${dir}/*.h")
    list(FILTER headers EXCLUDE REGEX "Int\\.h$")
    foreach(internal IN LISTS ARG_INTERNAL)
      list(REMOVE_ITEM headers "${PROJECT_SOURCE_DIR}/src/${internal}")
    endforeach()
    install(FILES ${headers} DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/lexhound/${dir}" COMPONENT development)
  endforeach()
  set_property(GLOBAL APPEND PROPERTY LEXHOUND_INSTALLED_TARGETS ${target})
endfunction()

function(lexhound_pkg_config_name component result)
  string(TOLOWER "lexhound-${component}" name)
  set(${result} "${name}" PARENT_SCOPE)
endfunction()

# Writes the pkg-config file of one installed library. Its prefix is found from the file's own place
# (${pcfiledir}), so that an installation moved elsewhere, or unpacked under another root, still works.
function(lexhound_write_pkg_config target component requires libs_private)
  lexhound_pkg_config_name(${component} name)
  file(RELATIVE_PATH to_prefix "/prefix/${LEXHOUND_INSTALL_PKGCONFIGDIR}" "/prefix")
  string(REGEX REPLACE "/$" "" to_prefix "${to_prefix}")
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()
  list(JOIN requires " " requires)
  list(JOIN libs_private " " libs_private)
  file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc" @ONLY CONTENT [=[
prefix=${pcfiledir}/@to_prefix@
libdir=${prefix}/@CMAKE_INSTALL_LIBDIR@
includedir=${prefix}/@CMAKE_INSTALL_INCLUDEDIR@

Name: @name@
Description: Lexhound @component@ library (C++20)
Version: @PROJECT_VERSION@
Requires: @requires@
Libs: -L${libdir} -l@output_name@
Libs.private: @libs_private@
Cflags: -I${includedir}/lexhound -I${includedir}
]=])
  install(FILES "${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc" DESTINATION "${LEXHOUND_INSTALL_PKGCONFIGDIR}"
    COMPONENT development)
endfunction()

# The components that `component` needs, itself last, each after the ones it links (`order` lists
# every component so that a library comes after those it links).
function(lexhound_component_closure component order result)
  set(reached ${component})
  set(pending ${component})
  while(pending)
    list(POP_FRONT pending current)
    foreach(link IN LISTS LEXHOUND_LINKS_${current})
      if(NOT link IN_LIST reached)
        list(APPEND reached ${link})
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(closure "")
  foreach(candidate IN LISTS order)
    if(candidate IN_LIST reached)
      list(APPEND closure ${candidate})
    endif()
  endforeach()
  set(${result} "${closure}" PARENT_SCOPE)
endfunction()

# Writes the package's configuration and version files and the pkg-config files, once every
# library has been declared; called at the end of the top-level CMakeLists.txt.
function(lexhound_install_package)
  get_property(targets GLOBAL PROPERTY LEXHOUND_INSTALLED_TARGETS)
  set(components "")
  foreach(target IN LISTS targets)
    get_target_property(component ${target} EXPORT_NAME)
    set(component_of_${target} ${component})
    list(APPEND components ${component})
  endforeach()

  # What each component links through its interface: components, or outside targets.
  set(table "")
  foreach(target IN LISTS targets)
    set(component ${component_of_${target}})
    set(links "")
    set(packages "")
    set(requires "")
    set(libs_private "")
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(item IN LISTS interface)
      if(item MATCHES "^\\$<")
        continue()  # build-only settings such as $<BUILD_INTERFACE:lexhound_options>
      elseif(DEFINED component_of_${item})
        list(APPEND links ${component_of_${item}})
        lexhound_pkg_config_name(${component_of_${item}} name)
        list(APPEND requires ${name})
        continue()
      endif()
      get_property(known GLOBAL PROPERTY "LEXHOUND_FIND_${item}" SET)
      if(NOT known)
        message(FATAL_ERROR "${target} links ${item}: say with lexhound_external what its users need for it")
      endif()
      get_property(find GLOBAL PROPERTY "LEXHOUND_FIND_${item}")
      get_property(pkg_config GLOBAL PROPERTY "LEXHOUND_PKG_CONFIG_${item}")
      get_property(libs GLOBAL PROPERTY "LEXHOUND_LIBS_${item}")
      if(find)
        string(JOIN " " find ${find})
        list(APPEND packages "${find}")
      endif()
      list(APPEND requires ${pkg_config})
      list(APPEND libs_private ${libs})
    endforeach()
    set(LEXHOUND_LINKS_${component} ${links})
    string(APPEND table "set(_lexhound_${component}_packages \"${packages}\")\n")
    lexhound_write_pkg_config(${target} ${component} "${requires}" "${libs_private}")
  endforeach()
  foreach(component IN LISTS components)
    lexhound_component_closure(${component} "${components}" closure)
    string(APPEND table "set(_lexhound_${component}_closure ${closure})\n")
  endforeach()
  list(JOIN components ", " LEXHOUND_COMPONENT_NAMES)
  set(LEXHOUND_COMPONENTS "${components}")
  set(LEXHOUND_COMPONENT_TABLE "${table}")

  configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/LexhoundConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/LexhoundConfig.cmake" INSTALL_DESTINATION "${LEXHOUND_INSTALL_CMAKEDIR}")
  write_basic_package_version_file("${PROJECT_BINARY_DIR}/LexhoundConfigVersion.cmake"
    COMPATIBILITY SameMinorVersion)
  install(FILES "${PROJECT_BINARY_DIR}/LexhoundConfig.cmake" "${PROJECT_BINARY_DIR}/LexhoundConfigVersion.cmake"
    DESTINATION "${LEXHOUND_INSTALL_CMAKEDIR}" COMPONENT development)
endfunction()
