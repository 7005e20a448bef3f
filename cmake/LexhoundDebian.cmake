# The Debian packages that `cpack` builds from the installation (scripts/package makes them from a
# Release build configured with the prefix /usr):
#   lexhound      the runtime: the shared libraries (versioned files and SONAME links), the program
#                 and the documentation; its library dependencies are worked out by dpkg-shlibdeps
#   lexhound-dev  what building against it takes: headers, the unversioned library links, the CMake
#                 package and the pkg-config files

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lexhound)
set(CPACK_PACKAGE_VENDOR "Lexhound")
set(CPACK_PACKAGE_CONTACT "Lexhound developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Full-text indexing and search for database applications")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "Lexhound indexes the text fields of an application's own table into a
words table and answers word, wildcard, phrase, proximity and boolean queries over it, ranking the
hits. SQLite is the embedded default; PostgreSQL is the server engine.
This package holds the shared libraries and the lexhound program.")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "The headers, the CMake package (find_package(Lexhound)) and the
pkg-config files for building applications with the Lexhound libraries.")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME lexhound)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
# The dbExpress layer reaches SQLite and PostgreSQL through Qt SQL's driver plugins, loaded when it connects.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "libqt6sql6-sqlite, libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME lexhound-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# The data layer's targets link SQLite and libpq, the visual components Qt Widgets: the CMake package
# finds them for its users.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libsqlite3-dev, libpq-dev, qt6-base-dev")

include(CPack)
