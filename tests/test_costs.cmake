# Read by ctest after the discovered tests (tests/CMakeLists.txt adds it). COST makes ctest start
# the long tests first, so a long one does not begin near the end while the other cores idle;
# PROCESSORS is how many cores a test keeps busy (its CPU time over its wall time, rounded up:
# `/usr/bin/time ctest -R NAME` shows both), so `ctest -jN` never runs more work than N cores
# take and a sanitised game client is not starved past its timeout. Most loopback rows wait on
# their bots' scripted steps and keep well under one core busy; rows of game clients draw.
# Each entry: a regular expression on the test's name, its rough seconds under the sanitizers,
# its processors. The first entry that matches wins; put a row's own entry above its table's.
# A parameterised test's name ends in "  # GetParam() = ...".
set(quelmar_test_costs
  # Twenty kills of the real server at random moments; it mostly waits.
  "^EconomyKill\\." 140 1
  "^EconomyLedger\\.ASeededRun" 16 1
  # Loopback rows: the server and its bots or game clients, side by side.
  "/loopback_realm( |$)" 76 1
  "/loopback_guild_founding( |$)" 40 1
  "/loopback_social( |$)" 26 1
  "/loopback_guild_war( |$)" 20 1
  "/loopback_pve( |$)" 17 1
  "^Rows/LoopbackTest\\." 12 1
  # The game's own scenarios: one client each.
  "/spelltest_" 25 1
  "/gathertest( |$)" 18 1
  "^Rows/ScenarioTest\\." 6 1
  # Each of the forge's world checks forges the whole world first.
  "^ForgedWorldTest\\." 12 1
  "^Program\\.TypingTest" 12 1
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
