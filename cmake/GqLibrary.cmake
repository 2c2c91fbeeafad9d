# Helpers shared by every folder of code.
#
#   gq_library(<target> [DEPS <targets...>])
#     One static library from the .cpp/.h files of the current folder, and, when a
#     tests/ folder sits beside it, one GoogleTest program <target>_tests from tests/*.cpp.
#     Includes are written from the project root: #include "platform/vb/collection.h".
#
#   gq_tests(<target> [DEPS <targets...>])
#     Only the test program (for folders whose library is made by hand).

# The suite's bound on each test is a guard against a test that never ends,
# never a verdict on speed: no test is judged by how long a loaded machine
# took (eight copies of a test at once on one core take many times as long),
# and a wait that would never end is reported by this bound alone.
set(GQ_TEST_TIMEOUT 1200 CACHE STRING "Seconds after which ctest stops a test that has not ended")

function(gq_add_folders)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Turns on Qt's moc for a target only when one of its sources declares a
# QObject: a moc step for every target costs more than the rest of some of them.
function(gq_automoc_if_needed target)
  foreach(f IN LISTS ARGN)
    file(STRINGS ${f} hits REGEX "Q_OBJECT|Q_GADGET" LIMIT_COUNT 1)
    if(hits)
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
      return()
    endif()
  endforeach()
endfunction()

# Compiles a target's sources in groups, one translation unit a group: most of a
# unit's time goes to the headers and the templates they bring, paid once a group
# instead of once a file. cmake/unity_groups.py keeps apart, in different groups,
# sources that declare the same name at file scope (two helpers of anonymous
# namespaces would clash or quietly overload each other); the groups are made
# again whenever CMake runs (a source added or removed). GQ_UNITY=OFF compiles
# file by file.
function(gq_unity target)
  if(NOT GQ_UNITY OR NOT GQ_PYTHON)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  execute_process(COMMAND ${GQ_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/unity_groups.py ${GQ_UNITY_BATCH} ${srcs}
                  OUTPUT_VARIABLE grupos RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    return()
  endif()
  string(REPLACE "\n" ";" grupos "${grupos}")
  foreach(linea IN LISTS grupos)
    if(linea MATCHES "^([0-9]+) (.+)$")
      set_source_files_properties(${CMAKE_MATCH_2} PROPERTIES UNITY_GROUP ${target}_${CMAKE_MATCH_1})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

function(gq_library target)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${srcs})
  target_precompile_headers(${target} REUSE_FROM gq_pch)
  gq_unity(${target})
  gq_automoc_if_needed(${target} ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${A_DEPS})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    gq_tests(${target})
  endif()
endfunction()

function(gq_tests target)
  if(NOT GQ_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB tsrcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
  if(NOT tsrcs)
    return()
  endif()
  add_executable(${target}_tests ${tsrcs})
  target_precompile_headers(${target}_tests REUSE_FROM gq_pch_tests)
  target_compile_options(${target}_tests PRIVATE ${GQ_TEST_OPT})
  gq_unity(${target}_tests)
  gq_automoc_if_needed(${target}_tests ${tsrcs})
  target_include_directories(${target}_tests PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target}_tests PRIVATE ${target} ${A_DEPS} gq_testmain GTest::gtest GTest::gmock)
  target_compile_definitions(${target}_tests PRIVATE
      GQ_SOURCE_DIR="${PROJECT_SOURCE_DIR}" GQ_BINARY_DIR="${CMAKE_BINARY_DIR}"
      GQ_PROGRAM_DIR="${GQ_PROGRAM_DIR}")
  # A parameterised test is named by its case's own name (the suite's name
  # generator), never by its parameter's printed value: names stay the same
  # from build to build, so a failing case can be run again by its name.
  gtest_discover_tests(${target}_tests
      NO_PRETTY_VALUES
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${GQ_TEST_TIMEOUT}
      DISCOVERY_TIMEOUT 60)
endfunction()

# Registers the tests of `target` once more as on a file system without files
# made unnamed or renames that do not replace (the file layer's test seam,
# GQ130_FS_LACKS), as the network file systems are (they make hard links), so
# that the ways taken there run too. Their names
# end in ".sinFunciones". An optional second argument, a gtest filter, keeps
# them to the tests that work on a shared folder. ENVIRONMENT holds one value:
# gtest_discover_tests splits a list there, and the test main sets the
# offscreen platform itself.
function(gq_tests_lacking_fs target)
  set(filtro "")
  if(ARGC GREATER 1)
    set(filtro TEST_FILTER "${ARGV1}")
  endif()
  gtest_discover_tests(${target}
      TEST_SUFFIX .sinFunciones
      NO_PRETTY_VALUES
      ${filtro}
      PROPERTIES ENVIRONMENT "GQ130_FS_LACKS=tmpfile,noreplace" TIMEOUT ${GQ_TEST_TIMEOUT}
      DISCOVERY_TIMEOUT 60)
endfunction()

# Registers the tests of `target` once more with their temporary folders on a
# FUSE mount (bindfs, made by the test main: GQ130_TEST_FUSE), which behaves
# as the network file systems an office's shared folder lives on. Their names
# end in ".enMontaje"; where FUSE cannot be used they are skipped with the
# reason. An optional second argument, a gtest filter, keeps them to the tests
# that work on a shared folder.
function(gq_tests_on_fuse target)
  set(filtro "")
  if(ARGC GREATER 1)
    set(filtro TEST_FILTER "${ARGV1}")
  endif()
  gtest_discover_tests(${target}
      TEST_SUFFIX .enMontaje
      NO_PRETTY_VALUES
      ${filtro}
      PROPERTIES ENVIRONMENT "GQ130_TEST_FUSE=1" TIMEOUT ${GQ_TEST_TIMEOUT}
                 SKIP_REGULAR_EXPRESSION "FUSE cannot be used here"
      DISCOVERY_TIMEOUT 60)
endfunction()

# Registers the tests of `target` twice more with their temporary folders on
# an SFTP mount (sshfs, served through a pipe by this machine's SFTP server:
# no network, no daemon; made by the test main), where each name of a file is
# shown as a file of its own: once with the server's account shown as every
# file's owner (".enSftp"), once with every file shown as the tester's
# own (uid=/gid=, ".enSftpUnaCuenta"). A network installation there is
# refused at the start, so these runs prove the refusal and what still holds
# on such a mount; a test that cannot hold there skips itself saying why
# (testsupport::onSftpMount). Skipped with the reason where FUSE cannot be
# used. An optional second argument, a gtest filter, keeps them to the tests
# that matter there (every run costs CI time).
function(gq_tests_on_sshfs target)
  set(filtro "")
  if(ARGC GREATER 1)
    set(filtro TEST_FILTER "${ARGV1}")
  endif()
  foreach(montaje IN ITEMS "sshfs;.enSftp" "sshfs-uid;.enSftpUnaCuenta")
    list(GET montaje 0 valor)
    list(GET montaje 1 sufijo)
    gtest_discover_tests(${target}
        TEST_SUFFIX ${sufijo}
        NO_PRETTY_VALUES
        ${filtro}
        PROPERTIES ENVIRONMENT "GQ130_TEST_FUSE=${valor}" TIMEOUT ${GQ_TEST_TIMEOUT}
                   SKIP_REGULAR_EXPRESSION "FUSE cannot be used here"
        DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
