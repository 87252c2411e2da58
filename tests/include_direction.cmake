cmake_minimum_required(VERSION 3.25)

# Fails when a file includes a header of a folder its own folder does not link.
# Run as: cmake -DROOT=<source root> -P include_direction.cmake
#
# Each folder names the folders it may include from, besides itself.
set(allowed_platform "")
set(allowed_records "platform")
set(allowed_mapped "platform;records")
set(allowed_sibling "platform")
set(allowed_app_core "platform;records;mapped;sibling")
set(allowed_app_ui "platform;records;mapped;sibling;app/core")
set(allowed_app "platform;records;mapped;sibling;app/core;app/ui")
set(allowed_cli "platform;records;mapped;sibling")
set(allowed_bench "platform;records;mapped;sibling")
set(allowed_fuzz "platform")
set(allowed_tests_support "platform")
set(allowed_tests_platform "platform;tests/support")
set(allowed_tests_records "platform;records;tests/support")
set(allowed_tests_mapped "platform;records;mapped;tests/support")
set(allowed_tests_sibling "platform;sibling;tests/support")
set(allowed_tests_app "platform;records;mapped;sibling;app/core;app/ui;tests/support")

set(folders platform records mapped sibling app/core app/ui app cli bench fuzz
    tests/support tests/platform tests/records tests/mapped tests/sibling tests/app)
set(known "platform;records;mapped;sibling;app/core;app/ui;cli;bench;fuzz;tests/support;tests/platform;tests/records;tests/mapped;tests/sibling;tests/app")

set(failures "")
foreach(folder ${folders})
  string(REPLACE "/" "_" key "${folder}")
  set(may "${folder};${allowed_${key}}")
  file(GLOB files LIST_DIRECTORIES false "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h")
  foreach(f ${files})
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      get_filename_component(dir "${header}" DIRECTORY)
      if(dir STREQUAL "")
        # A bare name is found beside the including file: its own folder.
        continue()
      endif()
      list(FIND may "${dir}" found)
      if(found EQUAL -1)
        file(RELATIVE_PATH rel "${ROOT}" "${f}")
        string(APPEND failures "  ${rel} includes ${header} (${folder} may include ${may})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "includes that point up or sideways:\n${failures}")
endif()
message(STATUS "every include points down its layers")
