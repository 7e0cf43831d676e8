# Read by ctest after the discovered tests (tests/CMakeLists.txt adds it). COST makes ctest start
# the long tests first, so a long row does not begin near the end while the other cores idle;
# PROCESSORS is how many busy programs a row runs at once, so `ctest -jN` never starts more
# than N of them and a sanitised client is not starved past its timeout.
# Each entry: a regular expression on the test's name, its rough seconds under the sanitizers,
# its processors. The first entry that matches wins; put a row's own entry above its
# table's. A parameterised test's name ends in "  # GetParam() = ...".
set(quelmar_test_costs
  # Loopback rows: the server and its bots or game clients, side by side.
  "/loopback_gmtest( |$)" 150 3
  "/loopback_realm( |$)" 40 2
  "/loopback_pve( |$)" 40 2
  "/loopback_guild_war( |$)" 40 2
  "/loopback_guild_founding( |$)" 40 2
  "^Rows/LoopbackTest\\." 30 2
  # The game's own scenarios: one client each.
  "^Rows/ScenarioTest\\." 20 1
)

get_cmake_property(quelmar_variables VARIABLES)
list(FILTER quelmar_variables INCLUDE REGEX "^test_.*_TESTS$")
list(LENGTH quelmar_test_costs quelmar_cost_count)
math(EXPR quelmar_cost_last "${quelmar_cost_count} - 1")
foreach(quelmar_list IN LISTS quelmar_variables)
  foreach(quelmar_test IN LISTS ${quelmar_list})
    foreach(quelmar_at RANGE 0 ${quelmar_cost_last} 3)
      list(GET quelmar_test_costs ${quelmar_at} quelmar_pattern)
      if(quelmar_test MATCHES "${quelmar_pattern}")
        math(EXPR quelmar_next "${quelmar_at} + 1")
        list(GET quelmar_test_costs ${quelmar_next} quelmar_cost)
        math(EXPR quelmar_next "${quelmar_at} + 2")
        list(GET quelmar_test_costs ${quelmar_next} quelmar_processors)
        set_tests_properties("${quelmar_test}" PROPERTIES COST ${quelmar_cost} PROCESSORS ${quelmar_processors})
        break()
      endif()
    endforeach()
  endforeach()
endforeach()
