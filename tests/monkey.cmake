# A bounded monkey soak: random fingers and frame lengths over every scene, with the game's
# invariants checked after every frame. Fails on any violation (exit status 1).
add_test(NAME mazzetti_monkey COMMAND $<TARGET_FILE:mazzetti-headless> --monkey 20000 --seed 7)
set_tests_properties(mazzetti_monkey PROPERTIES TIMEOUT 120)
