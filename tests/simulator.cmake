# The simulator's tests: tool calls answered in the test's process by the simulator's library, and the
# built plcsim as a child process where the process is the matter.
foreach(_test TestSimulatorState TestSimulatorBroadcom TestSimulatorQca)
    orvane_add_test(${_test} CORE SOURCES ${_test}.cpp)
endforeach()
target_compile_definitions(TestSimulatorState PRIVATE PLCSIM="$<TARGET_FILE:plcsim>")
# The wire face against the real Qualcomm Atheros toolkit (Debian's plc-utils), in a network namespace.
orvane_add_test(TestWireToolkit CORE SOURCES TestWireToolkit.cpp)
target_compile_definitions(TestWireToolkit PRIVATE PLCSIM="$<TARGET_FILE:plcsim>")
add_dependencies(TestWireToolkit plcsim)
# The program's operations served by Debian's toolkit against the wire face.
orvane_add_test(TestToolkitEndToEnd SOURCES TestToolkitEndToEnd.cpp)
target_compile_definitions(TestToolkitEndToEnd PRIVATE PLCSIM="$<TARGET_FILE:plcsim>")
add_dependencies(TestToolkitEndToEnd plcsim)
