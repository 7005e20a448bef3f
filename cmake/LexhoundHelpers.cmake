# Shared compile settings and the one helper through which every layer and test is declared.
# Sources are globbed per folder so that adding a unit needs no CMake change.

add_library(lexhound_options INTERFACE)
target_include_directories(lexhound_options INTERFACE "${PROJECT_SOURCE_DIR}/src")
target_compile_options(lexhound_options INTERFACE -Wall -Wextra -Wpedantic -march=x86-64-v2)
if(DEFINED ENV{CI})
  target_compile_options(lexhound_options INTERFACE -Werror)
endif()
# g++ 12 at -O2 and above reports overlapping copies inside std::string concatenation that cannot
# happen (a false positive of g++ 12); the warning would fail optimised builds under -Werror.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(lexhound_options INTERFACE -Wno-restrict)
endif()
# A unity build compiles the sources of a target as files included into one, where g++ takes a class
# with a member of a type from the file's anonymous namespace for one declared in a header.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(lexhound_options INTERFACE -Wno-subobject-linkage)
endif()
if(LEXHOUND_SANITIZE)
  target_compile_options(lexhound_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(lexhound_options INTERFACE -fsanitize=address,undefined)
endif()
# ThreadSanitizer cannot be combined with AddressSanitizer: a build of its own, for the code that
# runs work on more than one thread.
if(LEXHOUND_SANITIZE_THREAD)
  if(LEXHOUND_SANITIZE)
    message(FATAL_ERROR "LEXHOUND_SANITIZE_THREAD and LEXHOUND_SANITIZE exclude each other")
  endif()
  target_compile_options(lexhound_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(lexhound_options INTERFACE -fsanitize=thread)
endif()

# lexhound_add_layer(NAME KIND DIRS dir... [DEPS target...] [PRIVATE_DEPS target...])
#   KIND is SHARED, STATIC or OBJECT; the sources are every *.cpp directly in each of DIRS. A SHARED
#   layer is built from the object library NAME_objects, which programs may link in directly.
function(lexhound_add_layer name kind)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources)
    return()  # a layer that has no units yet
  endif()
  if(kind STREQUAL "SHARED")
    add_library(${name}_objects OBJECT ${sources})
    target_link_libraries(${name}_objects PUBLIC lexhound_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    add_library(${name} SHARED $<TARGET_OBJECTS:${name}_objects>)
  else()
    add_library(${name} ${kind} ${sources})
  endif()
  # The project's own compile settings (warnings, sanitizers, src/ as include folder) stay out of
  # what an installed library asks of its users.
  target_link_libraries(${name} PUBLIC $<BUILD_INTERFACE:lexhound_options> ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# lexhound_add_test(NAME DIRS dir... DEPS target...): one GoogleTest binary per layer.
function(lexhound_add_test name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE lexhound_test_support ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LEXHOUND_TESTDATA=${PROJECT_SOURCE_DIR}/tests/testdata")
endfunction()

# Links every driver library into `target`, kept even when no symbol of it is referenced, so that each
# driver's registration runs when the program loads.
function(lexhound_link_drivers target)
  if(NOT TARGET ${target})
    return()  # a test binary without sources yet
  endif()
  foreach(driver IN LISTS LEXHOUND_DRIVERS)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:lexhound_keep,${driver}>")
  endforeach()
endfunction()
set(CMAKE_LINK_LIBRARY_USING_lexhound_keep "LINKER:--push-state,--no-as-needed" "<LINK_ITEM>" "LINKER:--pop-state")
set(CMAKE_LINK_LIBRARY_USING_lexhound_keep_SUPPORTED TRUE)
