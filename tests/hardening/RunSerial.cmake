# Read by ctest after the discovered tests are added: the hardening tests that must not share the machine.
set_tests_properties(
    Soak.ListingsStoppedAtRandomLinesAndRestartedHoldOnlyTheirOwnLines
    Closing.DuringAListingTheProgramEndsAtOnceFiftyTimesInARow
    PROPERTIES RUN_SERIAL TRUE)
